#include "tests/setup/alerts.h"

std::vector<shown_alert> shown_alerts;

static std::string text(const char *s)
{
   return s != nullptr ? s : "(none)";
}

extern "C" int __wrap_alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2, int c1,
                            int c2)
{
   shown_alerts.push_back({text(s1), text(s2), text(s3), text(b1), text(b2), c1, c2});
   return 1;
}
