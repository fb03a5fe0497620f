#pragma once

#include "catalogue/CustomStringList.h"
#include "sheet/ProductPage.h"

class QTreeWidget;

/// The last tab of every product: named custom strings kept between runs, sent with one click.
class CCustomTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CCustomTabDlg(CommandTarget& target, QWidget* parent = nullptr);

    void LoadSettings(const SettingsStore& store) override;
    void SaveSettings(SettingsStore& store) override;

    const CustomStringList& Strings() const { return m_strings; }

    /// The help box text: how to write a custom string, up to the first example's bytes.
    static QString HelpText();
    static constexpr char kTooLongText[] =
        "The name and the string must each be shorter than 160 bytes, or they cannot be saved.";

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    void Add();
    void Remove();
    PageCommand SendSelected();
    void ShowHelp();
    int SelectedRow() const;
    void ShowRows();

    CustomStringList m_strings;
    QString m_name;
    QString m_string;
    QTreeWidget* m_list = nullptr;
};
