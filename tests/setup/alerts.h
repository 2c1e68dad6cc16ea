// The library's alert, replaced (through --wrap=alert) by a record of what
// the operator would have been shown; it answers with the first button.
#pragma once

#include <string>
#include <vector>

struct shown_alert {
   std::string line1, line2, line3, button1, button2;
   int key1, key2;
};

extern std::vector<shown_alert> shown_alerts;
