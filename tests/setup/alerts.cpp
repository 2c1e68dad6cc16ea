/*
 * Records each alert call before choosing its answer; both lists are globals, so they carry over
 * from one test to the next until reset_alerts empties them.
 */
#include "tests/setup/alerts.h"

#include <allegro.h>

#include "tests/support/envoltura.h"

ENVOLTURA(alert);

std::vector<shown_alert> shown_alerts;
std::vector<int> alert_answers;

void reset_alerts()
{
   shown_alerts.clear();
   alert_answers.clear();
}

static std::string text(const char *s)
{
   // A std::string must not be built from a null pointer.
   return s != nullptr ? s : "(none)";
}

static int next_answer()
{
   if (alert_answers.empty())
      return 1;
   // Answers are used up in order: {2, 3} gives 2, 3, then 1 from there on.
   int answer = alert_answers.front();
   alert_answers.erase(alert_answers.begin());
   return answer;
}

extern "C" int __wrap_alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2, int c1,
                            int c2)
{
   shown_alerts.push_back({text(s1), text(s2), text(s3), text(b1), text(b2), c1, c2});
   return next_answer();
}
