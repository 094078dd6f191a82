/*
 * Shows a chip's input routing as a diagram of four NMC blocks, four FIR blocks and ten switch
 * buttons. The switch states encode the global routing word 0xF801. DecodeFields sets the switch
 * states from that word in the chip image, and a click marks the page modified and repaints it.
 * StoreSettings applies the states through SettingsEditor. paintEvent draws each filter's input
 * path from the current states, live paths in solid blue and idle ones dashed grey.
 */
#include "mezzlib/pages/CISL5216Page2.h"

#include <QPainter>
#include <QPainterPath>

#include "mezzlib/SettingsEditor.h"
#include "mezzlib/pages/CDecor.h"
#include "mezzlib/pages/CSwitchButton.h"

namespace vornex {
namespace {

constexpr uint32_t kRoutingWord = 0xF801;

// Bitmaps of each switch, by state; 1105 has three states.
constexpr uint32_t kAcross[] = {2002, 2003};
constexpr uint32_t kOwnInput[] = {2004, 2005};
constexpr uint32_t kFork[] = {2006, 2007, 2008};
constexpr uint32_t kBit7[] = {2009, 2010};
constexpr uint32_t kBit16[] = {2011, 2012};
constexpr uint32_t kBits5And6[] = {2013, 2014};
// One bitmap span per switch index, ten entries; index 4 uses the three-state kFork set.
constexpr std::span<const uint32_t> kSwitchBitmaps[CISL5216Page2::kSwitches] = {
    kAcross, kOwnInput, kAcross, kOwnInput, kFork, kOwnInput, kBit7, kBit16, kBits5And6, kBits5And6};

// Where a channel's filter takes its input: a block's output and the switch
// the path runs through.
enum class Block { kNmc, kFir };
struct Source {
  Block block;
  int channel;
};

// The filter input of channel c (1-3) when its own-input switch is off, by
// the routing word's bits 12-15.
Source FedSource(uint32_t bits, int c) {
  const auto set = [bits](int bit) { return (bits >> bit) & 1; };
  const Source fromChannel0 = set(12) ? Source{Block::kFir, 0} : Source{Block::kNmc, 0};
  if (c == 1) return fromChannel0;
  const Source fromChannel1 = set(13) ? Source{Block::kFir, 1} : fromChannel0;
  if (c == 2) return fromChannel1;
  if (set(14)) return {Block::kFir, 2};
  if (set(15)) return {Block::kNmc, 2};
  return fromChannel1;
}

// The own-input switch of channel c (1-3) and its cross switch.
constexpr int kOwnSwitch[4] = {-1, 1, 3, 5};
constexpr int kCrossSwitch[4] = {-1, 0, 2, 4};

}  // namespace

CISL5216Page2::CISL5216Page2(int32_t module, int32_t chip) : CVornexPage(166, module, chip) {}

void CISL5216Page2::SetUpControls() {
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t nmc = kFirstNmc + i;
    const uint32_t fir = kFirstFir + i;
    SubclassItem(nmc, new CDecorNMC(QString::fromStdString(Template().Control(nmc)->text)));
    SubclassItem(fir, new CDecorFIR(QString::fromStdString(Template().Control(fir)->text)));
  }
  for (int i = 0; i < kSwitches; ++i) {
    const uint32_t id = kFirstSwitch + static_cast<uint32_t>(i);
    m_switches[i] = new CSwitchButton(os::ThisModule(), kSwitchBitmaps[i]);
    SubclassItem(id, m_switches[i]);
    connect(m_switches[i], &QAbstractButton::clicked, this, [this] {
      SetModified();
      update();
    });
  }
}

RoutingSwitches CISL5216Page2::States() const {
  RoutingSwitches states{};
  // A switch not yet made counts as state 0.
  for (int i = 0; i < kSwitches; ++i) states[i] = m_switches[i] ? m_switches[i]->State() : 0;
  return states;
}

void CISL5216Page2::DecodeFields() {
  // Global words are indexed from 0xF800, so the routing word is globals[1].
  const RoutingSwitches states = DecodeRouting(Object()->Image().chips[m_chip].globals[kRoutingWord - 0xF800]);
  // This step needs SetUpControls to have created every switch.
  for (int i = 0; i < kSwitches; ++i) m_switches[i]->SetState(states[i]);
  update();
}

// Loads and other pages' windows may have changed the routing word.
void CISL5216Page2::OnSetActive() {
  if (Object()) OnCancel();
}

bool CISL5216Page2::StoreSettings() {
  SettingsEditor(*Object(), m_chip).ApplyRouting(States());
  return true;
}

void CISL5216Page2::paintEvent(QPaintEvent* event) {
  CVornexPage::paintEvent(event);
  if (!m_switches[0]) return;
  // The bits come from the switches as shown, so the diagram follows clicks that have not been
  // applied yet.
  const uint32_t bits = EncodeRouting(0, States());
  const auto rectOf = [this](uint32_t id) { return Item(id) ? Item(id)->geometry() : QRect(); };
  const auto out = [&](Source s) {
    const QRect r = rectOf((s.block == Block::kNmc ? kFirstNmc : kFirstFir) + static_cast<uint32_t>(s.channel));
    // An NMC block's output is its bottom centre; a FIR block's output is its right centre.
    return s.block == Block::kNmc ? QPointF(r.center().x(), r.bottom()) : QPointF(r.right(), r.center().y());
  };
  const auto centre = [&](int sw) { return QPointF(rectOf(kFirstSwitch + static_cast<uint32_t>(sw)).center()); };
  const auto filterIn = [&](int c) {
    const QRect r = rectOf(kFirstFir + static_cast<uint32_t>(c));
    return QPointF(r.center().x(), r.top());
  };

  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPen live(QColor(0x10, 0x50, 0xC0), 2);
  const QPen idle(QColor(0xA0, 0xA0, 0xA0), 1, Qt::DashLine);
  for (int c = 0; c < 4; ++c) {
    // Channel 0 always takes its own input; the others take it only when their own-input switch is
    // in state 1.
    const bool own = c == 0 || m_switches[kOwnSwitch[c]]->State() == 1;
    QPainterPath path(out({Block::kNmc, c}));
    // Runs down from the NMC output to the switch's height, then on to the top of the filter.
    if (c > 0) path.lineTo(QPointF(out({Block::kNmc, c}).x(), centre(kOwnSwitch[c]).y()));
    path.lineTo(filterIn(c));
    p.setPen(own ? live : idle);
    p.drawPath(path);
    if (own) continue;
    // The filter takes another channel's signal through its cross switch.
    const QPointF from = out(FedSource(bits, c));
    QPainterPath cross(from);
    cross.lineTo(QPointF(from.x(), centre(kCrossSwitch[c]).y()));
    cross.lineTo(centre(kCrossSwitch[c]));
    cross.lineTo(filterIn(c));
    p.setPen(live);
    p.drawPath(cross);
  }
  // The switches on bits 7, 16, 6 and 5 sit below the filters they serve.
  for (int sw = 6; sw < kSwitches; ++sw) {
    const QRect fir = rectOf(kFirstFir + static_cast<uint32_t>(sw - 6));
    p.setPen(m_switches[sw]->State() == 1 ? live : idle);
    p.drawLine(QPointF(centre(sw).x(), fir.bottom()), centre(sw));
  }
}

}  // namespace vornex
