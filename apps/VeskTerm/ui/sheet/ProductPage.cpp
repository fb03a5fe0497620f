#include "sheet/ProductPage.h"

#include "session/CommandTarget.h"
#include "session/Prompter.h"
#include "sheet/PageBuilder.h"

#include <QLineEdit>

#include <algorithm>

namespace {
constexpr char kAreYouSure[] = "Are you sure?";
}

CProductPage::CProductPage(CommandTarget& target, QWidget* parent) : QWidget(parent), m_target(target) {}

CProductPage::~CProductPage() = default;

void CProductPage::SetProduct(const ProductInfo* product) {
    m_product = product;
    OnProductChanged();
}

void CProductPage::EnsureBuilt() {
    if (m_built)
        return;
    m_built = true;
    CPageBuilder builder(*this);
    Build(builder);
}

// The very first activation fills, then inits. The first one after Removed() fills, inits and
// fills again, so a value OnInitPage writes only into a control is replaced by its member's.
// Coming back to a tab that stayed in the sheet just fills.
void CProductPage::Activate() {
    EnsureBuilt();
    if (!m_initialisedSinceAdded) {
        m_initialisedSinceAdded = true;
        FillControls();
        OnInitPage();
    }
    // The very first display shows what the init step wrote; later ones show what was last read.
    if (m_everActivated)
        FillControls();
    m_everActivated = true;
}

void CProductPage::FillControls() {
    for (const Binding& binding : m_bindings)
        if (binding.fill)
            binding.fill();
}

// Before the build there are no controls, so the members already hold the current values. When a
// field is refused, those bound before it have already been written to their members.
bool CProductPage::ReadBack(ReadBackMode mode) {
    if (!m_built)
        return true;
    for (const Binding& binding : m_bindings)
        if (!Read(binding, mode))
            return false;
    return true;
}

bool CProductPage::ReadBackOnly(const std::vector<const void*>& members) {
    if (!m_built)
        return true;
    // A member named by mistake that no field writes would go out stale: read everything instead.
    for (const void* member : members) {
        const bool bound = std::any_of(m_bindings.begin(), m_bindings.end(),
                                       [member](const Binding& b) { return b.member == member; });
        Q_ASSERT_X(bound, "CProductPage::ReadBackOnly", "a button names a member that no field is bound to");
        if (!bound)
            return ReadBack();
    }
    // Fields are read in binding order, whatever order the members were named in. An empty list
    // reads nothing and succeeds.
    for (const Binding& binding : m_bindings)
        if (std::find(members.begin(), members.end(), binding.member) != members.end() &&
            !Read(binding, ReadBackMode::Validate))
            return false;
    return true;
}

bool CProductPage::Read(const Binding& binding, ReadBackMode mode) {
    if (!binding.read)
        return true;
    // The read runs in both modes, so Quiet still stores each acceptable value and drops only the
    // message.
    const QString error = binding.read();
    if (error.isEmpty() || mode == ReadBackMode::Quiet)
        return true;
    GetPrompter().Show({error, {}, Prompter::Buttons::Ok, Prompter::Icon::Warning});
    if (binding.widget) {
        binding.widget->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(binding.widget))
            edit->selectAll();
    }
    return false;
}

void CProductPage::LoadSettings(const SettingsStore&) {}

void CProductPage::SaveSettings(SettingsStore&) {}

// An empty command is dropped here, which is how a cancelled IfConfirmed ends up sending nothing.
void CProductPage::Send(const PageCommand& command) {
    if (!command.IsEmpty())
        m_target.SendCommand(command.message, command.appendCr, command.secret);
}

bool CProductPage::AskAreYouSure() {
    return GetPrompter().Show({QString::fromLatin1(kAreYouSure),
                               {},
                               Prompter::Buttons::OkCancel,
                               Prompter::Icon::Question}) == Prompter::Answer::Ok;
}

Prompter& CProductPage::GetPrompter() const {
    return m_target.GetPrompter();
}
