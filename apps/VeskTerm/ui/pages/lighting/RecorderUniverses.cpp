/*
 * Supplies the universe boxes and the multi-command buttons shared by the recorder pages. Each box
 * is bound to one element of m_ticked, which Ticked later turns into the set a command builder
 * uses. The buttons read fields back before calling the builder, so it works on current values.
 */
#include "pages/lighting/RecorderUniverses.h"

#include "sheet/PageBuilder.h"
#include "sheet/ProductPage.h"

#include <QCheckBox>
#include <QLabel>

void CUniverseBoxes::Build(CPageBuilder& b) {
    const bool shown = UniverseBoxesShown(m_choice);
    QLabel* label = b.Text(QStringLiteral("Universe"));
    label->setWordWrap(false);
    if (!shown)
        label->hide();
    for (int i = 0; i < RecorderCommands::kUniverseCount; ++i) {
        const QString number = QString::number(i + 1);
        auto* box = new QCheckBox(number);
        const QString name = QStringLiteral("Universe ") + number;
        b.Place(box, name);
        // The box shows only its number; the reader hears which universe it is.
        box->setAccessibleName(name);
        if (!shown)
            box->hide();
        // The bindings keep this address, so the object must stay where it is after Build. Hidden
        // boxes are bound too, which leaves universe 1 chosen when the universe is fixed.
        int* ticked = &m_ticked[i];
        m_page.Bind({box, [box, ticked] { box->setChecked(*ticked != 0); },
                     [box, ticked]() -> QString {
                         *ticked = box->isChecked() ? 1 : 0;
                         return {};
                     },
                     ticked});
    }
}

Reads CUniverseBoxes::Fields() const {
    // The elements are listed by hand: if kUniverseCount grows, add the new ones here, or buttons
    // would use ticks that were not read back.
    return Reads(m_ticked[0], m_ticked[1], m_ticked[2], m_ticked[3]);
}

RecorderCommands::Universes CUniverseBoxes::Ticked() const {
    return TickedOf(m_ticked);
}

QPushButton* SendAllButton(CProductPage& page, CPageBuilder& b, const QString& label,
                           std::function<QList<QByteArray>()> build) {
    CProductPage* target = &page;
    return b.Action(label, [target, build = std::move(build)] {
        if (!target->ReadBack())
            return;
        for (const QByteArray& message : build())
            target->Send(message);
    });
}

QPushButton* SendAllButton(CProductPage& page, CPageBuilder& b, const QString& label, Reads reads,
                           std::function<QList<QByteArray>()> build) {
    CProductPage* target = &page;
    return b.Action(label, [target, reads = std::move(reads), build = std::move(build)] {
        // The builder may read further fields itself, as CRecorderPlayPage::PlayCommands does with
        // its times.
        if (!target->ReadBackOnly(reads.members))
            return;
        for (const QByteArray& message : build())
            target->Send(message);
    });
}
