// Makes the next failNothrowNew nothrow allocations of this test program fail.
#pragma once

extern int failNothrowNew;
