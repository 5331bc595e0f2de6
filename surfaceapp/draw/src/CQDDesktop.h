// The two desktop utilities of the kit: the alert of two texts, asked
// through the alerter the application publishes, and the clean-up of the
// notification area, which this desktop does not need.
#pragma once

#include <string>

// The button chosen (CAlerter::kOk or kCancel); without an alerter the
// alert is logged and answers OK.
int ShowAlert(const std::string& first, const std::string& second);
// Logs once that there is nothing to clean; does nothing.
void CleanNotificationArea();
