/*
 * Maps each page kind to a page constructor and two string-table title ids, using one table
 * indexed by the kind's value. MakePage builds the page object for a slot. PageTitle loads the
 * title for the chosen column and, on chip and channel pages, fills in a number counted from 1.
 */
#include "mezzlib/pages/PageFactory.h"

#include <iterator>
#include <type_traits>

#include "mezzlib/pages/VornexPages.h"
#include "platform/os/Strings.h"
#include "platform/ui/StringTable.h"

namespace vornex {
namespace {

// Says which of the slot's indexes, if any, numbers the title.
enum class TitleNumber { kNone, kChip, kChannel };

using Maker = std::unique_ptr<CVornexPage> (*)(int32_t module, int32_t chip, int32_t channel);

// Module pages take the module, chip pages the chip too, channel pages all three.
template <typename Page>
std::unique_ptr<CVornexPage> Make(int32_t module, int32_t chip, int32_t channel) {
  // Picks the widest constructor the page class offers at compile time, so one Maker type fits
  // module, chip and channel pages.
  if constexpr (std::is_constructible_v<Page, int32_t, int32_t, int32_t>) {
    return std::make_unique<Page>(module, chip, channel);
  } else if constexpr (std::is_constructible_v<Page, int32_t, int32_t>) {
    return std::make_unique<Page>(module, chip);
  } else {
    return std::make_unique<Page>(module);
  }
}

struct PageType {
  Maker make;
  uint32_t titleId[2];  // by TitleColumn
  TitleNumber number;
};

// By PageKind.
constexpr PageType kTypes[] = {
    {&Make<CVORNEXPage1>, {10200, 10210}, TitleNumber::kNone},
    {&Make<CISL5216Page1>, {10201, 10211}, TitleNumber::kChip},
    {&Make<CISL5216Page2>, {10202, 10212}, TitleNumber::kNone},
    {&Make<CISL5216Page3>, {10203, 10213}, TitleNumber::kNone},
    {&Make<CISL5216FilterPage1>, {10204, 10214}, TitleNumber::kChannel},
    {&Make<CISL5216FilterPage2>, {10205, 10215}, TitleNumber::kNone},
    {&Make<CISL5216FilterPage3>, {10206, 10216}, TitleNumber::kNone},
    {&Make<CISL5216FilterPage4>, {10207, 10217}, TitleNumber::kNone},
    {&Make<CISL5216FilterPage5>, {10208, 10218}, TitleNumber::kNone},
};
// The table needs one row per PageKind, in enum order, because TypeOf indexes it by the kind's
// numeric value.
static_assert(std::size(kTypes) == static_cast<size_t>(PageKind::kOutput) + 1);

const PageType& TypeOf(PageKind kind) { return kTypes[static_cast<size_t>(kind)]; }

}  // namespace

std::unique_ptr<CVornexPage> MakePage(int32_t module, const PageSlot& slot) {
  return TypeOf(slot.kind).make(module, slot.chip, slot.channel);
}

std::string PageTitle(const PageSlot& slot, TitleColumn column) {
  const PageType& type = TypeOf(slot.kind);
  const uint32_t id = type.titleId[static_cast<size_t>(column)];
  // A string missing from the table gives an empty title rather than an error.
  const std::string text = os::LoadString(os::ThisModule(), id).value_or(std::string());
  switch (type.number) {
    // The index is zero-based, so chip 0 is formatted into the text as 1.
    case TitleNumber::kChip: return ui::FormatText(text.c_str(), slot.chip + 1);
    case TitleNumber::kChannel: return ui::FormatText(text.c_str(), slot.channel + 1);
    case TitleNumber::kNone: break;
  }
  return text;
}

}  // namespace vornex
