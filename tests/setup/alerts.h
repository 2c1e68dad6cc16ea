// The library's alert, replaced (through --wrap=alert) by a record of what
// the operator would have been shown (a missing line or button as
// "(none)"); it answers with the next of alert_answers, or with the first
// button when none is left.
#pragma once

#include <string>
#include <vector>

struct shown_alert {
   std::string line1, line2, line3, button1, button2;
   int key1, key2;
};

extern std::vector<shown_alert> shown_alerts;
extern std::vector<int> alert_answers;

// No alert shown and no answer waiting.
void reset_alerts();
