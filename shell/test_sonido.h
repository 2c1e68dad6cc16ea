// Sound capability test.
#pragma once

