// WendrelIcon: the program's icon, drawn (there is no image file to ship).
#pragma once

#include <QIcon>

QIcon WendrelIcon();
