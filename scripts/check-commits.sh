#!/usr/bin/env bash
# Checks the commit messages made since the rule came in: a subject of at
# most 72 characters, then, when there is more to say, a blank line and the
# detail in the body. Names each commit that differs and exits 1 when one
# does. Commits from before the rule are left as they are.
# Usage: scripts/check-commits.sh [REVISION]   (HEAD when none is given)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# Commits made (committed) after this moment follow the rule.
desde="2026-12-18 14:05:00 +0000"
revision=${1:-HEAD}
commits=$(git rev-list --since="$desde" "$revision")
malos=0
for commit in $commits; do
  asunto=$(git log -1 --format=%s "$commit")
  segunda=$(git log -1 --format=%B "$commit" | sed -n 2p)
  if [ "${#asunto}" -gt 72 ]; then
    echo "$commit: subject of ${#asunto} characters (at most 72): $asunto" >&2
    malos=1
  fi
  if [ -n "$segunda" ]; then
    echo "$commit: no blank line between the subject and the body: $asunto" >&2
    malos=1
  fi
done
if [ "$malos" -ne 0 ]; then
  echo "Commit messages: a subject of at most 72 characters, the detail in the body after a blank line." >&2
  exit 1
fi
echo "Commit messages: every subject since $desde is of at most 72 characters"
