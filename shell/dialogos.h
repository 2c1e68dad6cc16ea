// Option dialogs.
#pragma once

