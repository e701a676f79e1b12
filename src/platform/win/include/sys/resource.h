#pragma once

// Nothing of it is used on Windows (platform/win/posix.h).
