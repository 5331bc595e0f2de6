#include "framework/KyDNSSD.h"

KyDNSSD::~KyDNSSD() = default;
