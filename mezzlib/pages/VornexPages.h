#pragma once
// The library's nine property pages, each on its own dialog template: the
// module page, the chip, routing and detector pages of a chip, and the
// channel, input, filtering, AGC and output pages of a channel.

#include "mezzlib/pages/CVornexPage.h"

namespace vornex {

class CVORNEXPage1 : public CVornexPage {
 public:
  explicit CVORNEXPage1(int32_t module) : CVornexPage(164, module) {}
};

class CISL5216Page1 : public CVornexPage {
 public:
  CISL5216Page1(int32_t module, int32_t chip) : CVornexPage(165, module, chip) {}
};

class CISL5216Page2 : public CVornexPage {
 public:
  CISL5216Page2(int32_t module, int32_t chip) : CVornexPage(166, module, chip) {}
};

class CISL5216Page3 : public CVornexPage {
 public:
  CISL5216Page3(int32_t module, int32_t chip) : CVornexPage(167, module, chip) {}
};

class CISL5216FilterPage1 : public CVornexPage {
 public:
  CISL5216FilterPage1(int32_t module, int32_t chip, int32_t channel) : CVornexPage(168, module, chip, channel) {}
};

class CISL5216FilterPage2 : public CVornexPage {
 public:
  CISL5216FilterPage2(int32_t module, int32_t chip, int32_t channel) : CVornexPage(169, module, chip, channel) {}
};

class CISL5216FilterPage3 : public CVornexPage {
 public:
  CISL5216FilterPage3(int32_t module, int32_t chip, int32_t channel) : CVornexPage(170, module, chip, channel) {}
};

class CISL5216FilterPage4 : public CVornexPage {
 public:
  CISL5216FilterPage4(int32_t module, int32_t chip, int32_t channel) : CVornexPage(171, module, chip, channel) {}
};

class CISL5216FilterPage5 : public CVornexPage {
 public:
  CISL5216FilterPage5(int32_t module, int32_t chip, int32_t channel) : CVornexPage(172, module, chip, channel) {}
};

}  // namespace vornex
