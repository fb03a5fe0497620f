#pragma once

#include "sheet/ProductPage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QPushButton;

/// Control page of the packet-driven show controllers: outputs and flags on and off, sequences,
/// variables, each action one framed packet. The lists are sized from the selected product's counts.
class CShowTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CShowTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    struct NumberList {
        QComboBox* list = nullptr;
        QString text; ///< the shown text, read at each press
        int first = 1;
        int last = 0;
    };
    /// A group's list, with its label before it when the group has one.
    QComboBox* AddList(CPageBuilder& b, const QString& label, NumberList& field, bool editable);
    /// The packet of payload(n) for the list's selected entry; nothing when no entry is selected.
    PageCommand PacketFor(const NumberList& field, const std::function<QByteArray(int)>& payload) const;
    PageCommand SetVariablePacket() const;
    /// The payload in a packet addressed with the selected response format, without CR.
    PageCommand Framed(const QByteArray& payload) const;
    void Fill(NumberList& field, int last);

    NumberList m_output;
    NumberList m_flag;
    NumberList m_sequence;
    NumberList m_variable;
    NumberList m_value{nullptr, {}, 0, 0};
    QComboBox* m_format = nullptr;
    QString m_formatText;
    QList<QPushButton*> m_outputButtons;
    QList<QPushButton*> m_flagButtons;
    QPushButton* m_start = nullptr;
    QPushButton* m_setVar = nullptr;
};
