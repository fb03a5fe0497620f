#pragma once

#include "wire/PageCommand.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CommandTarget;
class CPageBuilder;
class Prompter;
class ProductInfo;
class SettingsStore;

/// Base of every page of the product page sheet. A page object lives for the whole run and keeps
/// its field values in members; its widgets are built once, on first activation, by Build().
///
/// Lifecycle, driven by the sheet:
///  - Activate() each time the page becomes the active tab. The first activation after the page
///    was added to the sheet runs the init step (OnInitPage: read the product's flags, fill lists,
///    write creation-time values); every activation except the very first one in the run then
///    refills the controls from the members, so values typed earlier come back.
///  - ReadBack() before every action that uses a field and before the tab is left: controls into
///    members with validation; a refused field shows its message, takes the focus, and the action
///    (or the tab change) does not happen.
///  - Removed() when the sheet drops the page (product change): the next activation inits again.
class CProductPage : public QWidget {
    Q_OBJECT
public:
    enum class ReadBackMode {
        Validate, ///< stop at the first refused field and show its message
        Quiet,    ///< keep every acceptable value, skip refused ones silently
    };

    explicit CProductPage(CommandTarget& target, QWidget* parent = nullptr);
    ~CProductPage() override;

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }

    /// The selected product (non-owning), handed over after every change of product.
    void SetProduct(const ProductInfo* product);
    const ProductInfo* Product() const { return m_product; }

    void Activate();
    bool ReadBack(ReadBackMode mode = ReadBackMode::Validate);
    /// As ReadBack, for the fields bound to the given members only: a refused field elsewhere on the
    /// page neither stops the action nor is reported. A member bound to no field reads every field.
    bool ReadBackOnly(const std::vector<const void*>& members);
    void Removed() { m_initialisedSinceAdded = false; }

    /// Pages that keep something between runs load it at start-up and save it at exit, and when it
    /// changes (KeptValuesChanged).
    virtual void LoadSettings(const SettingsStore& store);
    virtual void SaveSettings(SettingsStore& store);

    /// One field exchange: fill writes the member into the control; read takes the control's value
    /// into the member and returns an empty text, or leaves the member and returns the message.
    struct Binding {
        QWidget* widget = nullptr;
        std::function<void()> fill;
        std::function<QString()> read;
        const void* member = nullptr; ///< what read writes, so a button can read just its own fields
    };
    void Bind(Binding binding) { m_bindings.push_back(std::move(binding)); }

    /// Sends a non-empty command through the session's send entry.
    void Send(const PageCommand& command);
    /// "Are you sure?" with OK and Cancel; true on OK.
    bool AskAreYouSure();
    /// The command when the user confirms, else nothing.
    PageCommand IfConfirmed(PageCommand command) { return AskAreYouSure() ? command : PageCommand(); }

    CommandTarget& Target() const { return m_target; }
    Prompter& GetPrompter() const;

signals:
    /// What the page keeps between runs changed: SaveSettings should run now, so that a crash or a
    /// kill does not lose it.
    void KeptValuesChanged();

protected:
    /// Lays out the page's widgets and binds them to members; runs once per page object.
    virtual void Build(CPageBuilder& builder) = 0;
    /// The init step of the first activation after the page was added to the sheet.
    virtual void OnInitPage() {}
    /// Called after every change of product, whether the page is shown or not.
    virtual void OnProductChanged() {}

    /// Members into controls.
    void FillControls();
    bool IsBuilt() const { return m_built; }

private:
    void EnsureBuilt();
    bool Read(const Binding& binding, ReadBackMode mode);

    CommandTarget& m_target;
    const ProductInfo* m_product = nullptr;
    QString m_caption;
    std::vector<Binding> m_bindings;
    bool m_built = false;
    bool m_initialisedSinceAdded = false;
    bool m_everActivated = false;
};
