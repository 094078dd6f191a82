#pragma once
// The library's nine property pages, each on its own dialog template: the
// module page, the chip, routing and detector pages of a chip, and the
// channel, input, filtering, AGC and output pages of a channel.

#include "mezzlib/pages/CISL5216FilterPage1.h"
#include "mezzlib/pages/CISL5216FilterPage2.h"
#include "mezzlib/pages/CISL5216FilterPage3.h"
#include "mezzlib/pages/CISL5216FilterPage4.h"
#include "mezzlib/pages/CISL5216FilterPage5.h"
#include "mezzlib/pages/CISL5216Page1.h"
#include "mezzlib/pages/CISL5216Page2.h"
#include "mezzlib/pages/CISL5216Page3.h"
#include "mezzlib/pages/CVORNEXPage1.h"
