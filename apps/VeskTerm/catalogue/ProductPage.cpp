/*
 * Gives product pages their shared life cycle: controls are built on first use, then kept in step
 * with the page's values through a list of bindings, each with an optional fill and read function.
 * Activate builds, fills and initialises the page, and ReadBack takes the values back from the
 * controls. Commands and prompts go out through the command target.
 */
#include "catalogue/ProductPage.h"

#include "catalogue/PageBuilder.h"
#include "terminal/CommandTarget.h"
#include "terminal/Prompter.h"

#include <QLineEdit>

namespace {
constexpr char kAreYouSure[] = "Are you sure?";
}

CProductPage::CProductPage(CommandTarget& target, QWidget* parent) : QWidget(parent), m_target(target) {}

CProductPage::~CProductPage() = default;

void CProductPage::SetProduct(ProductInfo* product) {
    m_product = product;
    OnProductChanged();
}

void CProductPage::EnsureBuilt() {
    if (m_built)
        return;
    // Set before Build runs, so a nested call to EnsureBuilt returns at once instead of building
    // the controls twice.
    m_built = true;
    CPageBuilder builder(*this);
    Build(builder);
}

void CProductPage::Activate() {
    EnsureBuilt();
    if (!m_initialisedSinceAdded) {
        m_initialisedSinceAdded = true;
        // Filling comes first so that OnInitPage has the last word on the first display.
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

bool CProductPage::ReadBack(ReadBackMode mode) {
    // Without controls there is nothing to read, which counts as success.
    if (!m_built)
        return true;
    for (const Binding& binding : m_bindings) {
        if (!binding.read)
            continue;
        const QString error = binding.read();
        // Quiet mode passes over errors and reads the remaining bindings, so it always ends in
        // true; otherwise the first error stops the loop and later bindings stay unread.
        if (error.isEmpty() || mode == ReadBackMode::Quiet)
            continue;
        GetPrompter().Show({error, {}, Prompter::Buttons::Ok, Prompter::Icon::Warning});
        if (binding.widget) {
            binding.widget->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(binding.widget))
                edit->selectAll();
        }
        return false;
    }
    return true;
}

void CProductPage::LoadSettings(const SettingsStore&) {}

void CProductPage::SaveSettings(SettingsStore&) {}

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
