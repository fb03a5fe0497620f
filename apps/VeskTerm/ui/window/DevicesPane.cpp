/*
 * Shows a site's devices as rows and turns the buttons, double click and watch controls into calls
 * on the site. Row 0 is "All devices", so device n sits at row n + 1 and each conversion between
 * the two goes by that offset. Commands change the site, not the rows: the site's signals,
 * connected in SetSite, then insert, delete or refill them. The list's selection is copied to the
 * site as the target of group commands, while the focus row alone decides what ShowDevice
 * announces. Bulk changes to the list run with its signals blocked and report once at the end.
 */
#include "window/DevicesPane.h"

#include "catalogue/ProductInfo.h"
#include "dialogs/ConnectionConfig.h"
#include "session/Prompter.h"
#include "session/ProtocolPicks.h"
#include "site/Site.h"
#include "window/DeviceEditDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kGroup = QStringLiteral("Devices");

// The mnemonic mark is stripped for the accessible name, so "D&uplicate" is announced as
// "Duplicate" and described as "Devices/Duplicate".
QPushButton* Button(const QString& text, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    button->setAccessibleDescription(kGroup + '/' + button->accessibleName());
    // Enter belongs to the custom-string box, never to a default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

DevicesPane::DevicesPane(Prompter& prompter, QWidget* parent)
    : QGroupBox(kGroup, parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("devicesPane"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("devices"));
    m_list->setAccessibleName(kGroup);
    m_list->setAccessibleDescription(kGroup + '/' + kGroup);
    m_list->setColumnCount(ColumnCount);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Product"), QStringLiteral("Connection"),
                             QStringLiteral("State")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true); // a site of a thousand rows lays out at once
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(true);
    // Fixed starting widths: fitting the columns to their contents would measure every row of a large
    // site at each change.
    m_list->setColumnWidth(NameColumn, 110);
    m_list->setColumnWidth(ProductColumn, 80);
    m_list->setColumnWidth(ConnectionColumn, 130);
    setMinimumWidth(300);
    layout->addWidget(m_list, 1);
    // Selection and focus are followed separately because they can differ: with Ctrl held, a click
    // can deselect a row that still keeps the focus.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &DevicesPane::OnSelectionChanged);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &DevicesPane::OnCurrentChanged);
    // Row 0 gives index 0 and is passed over, since "All devices" has no entry to edit. EditDevice
    // works on the focus row, which the double click has already moved to the clicked one.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (m_list->indexOfTopLevelItem(item) > 0)
            EditDevice();
    });

    auto* buttons = new QGridLayout;
    m_add = Button(QStringLiteral("&Add…"), QStringLiteral("addDevice"), this);
    m_edit = Button(QStringLiteral("&Edit…"), QStringLiteral("editDevice"), this);
    m_duplicate = Button(QStringLiteral("D&uplicate"), QStringLiteral("duplicateDevice"), this);
    m_remove = Button(QStringLiteral("&Remove"), QStringLiteral("removeDevice"), this);
    m_setClock = Button(QStringLiteral("Set Cloc&k…"), QStringLiteral("setClock"), this);
    m_setClock->setToolTip(QStringLiteral("Send the PC's time and date to each selected device"));
    buttons->addWidget(m_add, 0, 0);
    buttons->addWidget(m_edit, 0, 1);
    buttons->addWidget(m_duplicate, 1, 0);
    buttons->addWidget(m_remove, 1, 1);
    buttons->addWidget(m_setClock, 2, 0, 1, 2);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, &DevicesPane::AddDevice);
    connect(m_edit, &QPushButton::clicked, this, &DevicesPane::EditDevice);
    connect(m_duplicate, &QPushButton::clicked, this, &DevicesPane::DuplicateDevice);
    connect(m_remove, &QPushButton::clicked, this, &DevicesPane::RemoveDevices);
    connect(m_setClock, &QPushButton::clicked, this, &DevicesPane::SetClock);

    auto* watchRow = new QHBoxLayout;
    m_watch = new QCheckBox(QStringLiteral("&Watch every"), this);
    m_watch->setObjectName(QStringLiteral("watch"));
    m_watch->setAccessibleDescription(kGroup + QStringLiteral("/Watch"));
    m_watch->setToolTip(QStringLiteral("Ask each device its version every period and mark the ones "
                                       "that stop answering"));
    m_watchPeriod = new QSpinBox(this);
    m_watchPeriod->setObjectName(QStringLiteral("watchPeriod"));
    m_watchPeriod->setAccessibleName(QStringLiteral("Watch period"));
    m_watchPeriod->setAccessibleDescription(kGroup + QStringLiteral("/Watch period"));
    m_watchPeriod->setRange(SiteOptions::kMinWatchSeconds, SiteOptions::kMaxWatchSeconds);
    m_watchPeriod->setSuffix(QStringLiteral(" s"));
    watchRow->addWidget(m_watch);
    watchRow->addWidget(m_watchPeriod, 1);
    layout->addLayout(watchRow);
    // The site may be null while the pane is hidden, so both watch handlers test it. ShowWatch
    // blocks these signals when it copies the site's state into the controls.
    connect(m_watch, &QCheckBox::toggled, this, [this](bool on) {
        if (m_site)
            m_site->SetWatching(on);
    });
    connect(m_watchPeriod, &QSpinBox::valueChanged, this, [this](int seconds) {
        if (m_site && seconds != m_site->WatchPeriod())
            m_site->SetWatchPeriod(seconds);
    });
    // Stays hidden until SetSite gets a site.
    hide();
}

DevicesPane::~DevicesPane() = default;

// Dropping every connection from the old site to this pane first keeps its signals from changing
// rows that belong to the new one, and keeps handlers from running twice if the same site is set
// again. The new site is stored before Rebuild, which reads it.
void DevicesPane::SetSite(Site* site) {
    if (m_site)
        disconnect(m_site, nullptr, this, nullptr);
    m_site = site;
    if (m_site) {
        connect(m_site, &Site::Reset, this, &DevicesPane::Rebuild);
        connect(m_site, &Site::DeviceAdded, this, &DevicesPane::InsertRow);
        // With the list's signals blocked, moving the focus and deleting the row cause no
        // half-finished updates. The two calls after the block then report the final state once.
        // The block must end with the row already gone, so that the rows left match the site's
        // positions again: after device 1 goes, the former row 3 is row 2 and stands for device 1.
        connect(m_site, &Site::DeviceRemoved, this, [this](int index) {
            {
                const QSignalBlocker block(m_list);
                QTreeWidgetItem* row = m_list->topLevelItem(index + 1);
                // The focus leaves a removed device for the All devices log, not for a neighbour
                // the person did not choose.
                if (row == m_list->currentItem())
                    m_list->setCurrentItem(m_list->topLevelItem(0));
                delete row;
            }
            OnSelectionChanged();
            OnCurrentChanged();
        });
        // Refills the row in place, so a state change disturbs neither the selection nor the
        // focus.
        connect(m_site, &Site::DeviceChanged, this, [this](int index) {
            if (QTreeWidgetItem* row = RowOf(index))
                FillRow(*row, m_site->Device(index));
        });
        connect(m_site, &Site::WatchingChanged, this, &DevicesPane::ShowWatch);
    }
    Rebuild();
    setVisible(m_site != nullptr);
}

// Builds the list from nothing, for a new site, a reset or no site at all. Handlers that run
// meanwhile return at once because of m_rebuilding. It is cleared before the closing calls, which
// would otherwise do nothing and leave the site's selection, the buttons and the shown device as
// they were.
void DevicesPane::Rebuild() {
    m_rebuilding = true;
    {
        const QSignalBlocker block(m_list);
        m_list->clear();
        auto* all = new QTreeWidgetItem(m_list, {kAllDevices});
        all->setToolTip(NameColumn, QStringLiteral("Every device's traffic in arrival order"));
        if (m_site) {
            // The rows are filled while detached and added in one call, so a large site costs the
            // list one insertion instead of one per device.
            QList<QTreeWidgetItem*> rows;
            rows.reserve(m_site->DeviceCount());
            for (int i = 0; i < m_site->DeviceCount(); ++i) {
                auto* row = new QTreeWidgetItem;
                FillRow(*row, m_site->Device(i));
                rows.append(row);
            }
            m_list->addTopLevelItems(rows);
        }
        // Focus goes to the first device if there is one: with 3 devices the list has 4 rows and
        // row 1 is chosen, while an empty site or none leaves only row 0.
        m_list->setCurrentItem(m_list->topLevelItem(m_list->topLevelItemCount() > 1 ? 1 : 0));
    }
    m_rebuilding = false;
    ShowWatch();
    OnSelectionChanged();
    OnCurrentChanged();
}

// Used for new and changed rows alike, so it sets every column. The state is repeated as a tooltip
// because the text can be wider than its column.
void DevicesPane::FillRow(QTreeWidgetItem& row, const SiteDevice& device) const {
    row.setText(NameColumn, device.Name());
    row.setText(ProductColumn, device.Product().displayName);
    row.setText(ConnectionColumn, device.ConnectionText());
    const QString state = device.StateText();
    row.setText(StateColumn, state);
    row.setToolTip(StateColumn, state);
}

// The site must already hold the device at this index when the row is made. Inserting at the index
// plus one moves later rows down, in step with the devices they stand for.
void DevicesPane::InsertRow(int deviceIndex) {
    auto* row = new QTreeWidgetItem;
    FillRow(*row, m_site->Device(deviceIndex));
    m_list->insertTopLevelItem(deviceIndex + 1, row);
}

// Any negative index means "All devices". An index past the last device gives null, as
// topLevelItem does for a row out of range, so callers test the result.
QTreeWidgetItem* DevicesPane::RowOf(int deviceIndex) const {
    return deviceIndex >= 0 ? m_list->topLevelItem(deviceIndex + 1) : m_list->topLevelItem(0);
}

void DevicesPane::ShowRow(int deviceIndex) {
    // ClearAndSelect drops any earlier multiple selection, so the group commands then go to this
    // device alone. The list's own signals carry the change on to the site and the window.
    if (QTreeWidgetItem* row = RowOf(deviceIndex))
        m_list->setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Focus on row 3 gives device 2. Row 0 gives -1 and no focus row gives -2, both of which return
// null. The upper bound covers a row with no device behind it in the site.
SiteDevice* DevicesPane::ShownDevice() const {
    const int index = m_list->indexOfTopLevelItem(m_list->currentItem()) - 1;
    return m_site && index >= 0 && index < m_site->DeviceCount() ? &m_site->Device(index) : nullptr;
}

// Starts at row 1, so "All devices" is never counted even when selected: rows 0, 2 and 3 give 1
// and 2. The result is in ascending order, which RemoveDevices relies on.
std::vector<int> DevicesPane::SelectedIndexes() const {
    std::vector<int> indexes;
    for (int row = 1; row < m_list->topLevelItemCount(); ++row)
        if (m_list->topLevelItem(row)->isSelected())
            indexes.push_back(row - 1);
    return indexes;
}

// Hands the site the whole selection each time, an empty one included. Without a site it returns
// before the buttons are updated; Rebuild calls OnCurrentChanged next, and that disables them.
void DevicesPane::OnSelectionChanged() {
    if (m_rebuilding || !m_site)
        return;
    std::vector<SiteDevice*> devices;
    for (int index : SelectedIndexes())
        devices.push_back(&m_site->Device(index));
    m_site->SetSelection(devices);
    UpdateButtons();
}

// Emits null for "All devices". The signal also goes out after a removal or rebuild, so a listener
// can let go of a device that is no longer there.
void DevicesPane::OnCurrentChanged() {
    if (m_rebuilding)
        return;
    UpdateButtons();
    emit ShowDevice(ShownDevice());
}

// Edit and Duplicate act on the focus row, Remove and Set Clock on the selection, so each pair is
// enabled by its own test. With only "All devices" selected and in focus, all four are disabled.
void DevicesPane::UpdateButtons() {
    const bool shown = ShownDevice() != nullptr;
    const bool selected = !SelectedIndexes().empty();
    m_add->setEnabled(m_site != nullptr);
    m_edit->setEnabled(shown);
    m_duplicate->setEnabled(shown);
    m_remove->setEnabled(selected);
    m_setClock->setEnabled(selected);
}

void DevicesPane::ShowWatch() {
    // Without the blockers, setting the controls from the site would call SetWatching and
    // SetWatchPeriod straight back on it.
    const QSignalBlocker blockWatch(m_watch);
    const QSignalBlocker blockPeriod(m_watchPeriod);
    m_watch->setChecked(m_site && m_site->Watching());
    m_watchPeriod->setValue(m_site ? m_site->WatchPeriod() : SiteOptions::kDefaultWatchSeconds);
    m_watch->setEnabled(m_site != nullptr);
    m_watchPeriod->setEnabled(m_site != nullptr);
}

// The dialog's OK calls the site's AddDevice, whose returned problem, if any, keeps the dialog
// open. Once it is accepted the new row is already there and its device is last, so ShowRow takes
// the count minus one.
void DevicesPane::AddDevice() {
    if (!m_site)
        return;
    SiteDeviceEntry entry;
    if (const SiteDevice* shown = ShownDevice())
        entry = shown->Entry(); // the likeliest neighbour: same product, same line or network
    // Replaces the name copied from the shown device, so that the suggestion does not repeat it.
    entry.name = m_site->FreeName(QStringLiteral("Device"));
    if (entry.product.isEmpty()) {
        // A first device: the first product on Ethernet at the products' own address.
        entry.kind = Ethernet;
        entry.ethernet = QString(DeviceConnection().productIpAddress);
        for (const auto& product : Site::Products())
            if (product->DefaultProtocol(Ethernet)) {
                entry.product = product->displayName;
                break;
            }
    }
    CDeviceEditDlg dialog(
        entry, m_prompter, [this](const SiteDeviceEntry& e) { return m_site->AddDevice(e); }, this);
    dialog.setObjectName(QStringLiteral("addDeviceDialog"));
    if (dialog.exec() == QDialog::Accepted)
        ShowRow(m_site->DeviceCount() - 1);
}

void DevicesPane::EditDevice() {
    SiteDevice* device = ShownDevice();
    if (!device)
        return;
    // The index is held by the apply function, which looks the device up in the site afresh when
    // OK is pressed.
    const int index = m_site->IndexOf(device);
    CDeviceEditDlg dialog(
        device->Entry(), m_prompter,
        [this, index](const SiteDeviceEntry& e) { return m_site->EditDevice(index, e); }, this);
    dialog.setObjectName(QStringLiteral("editDeviceDialog"));
    dialog.exec();
}

void DevicesPane::EditConnection() {
    SiteDevice* device = ShownDevice();
    if (!device)
        return;
    const int index = m_site->IndexOf(device);
    // A copy, kept to compare with the result: an accepted dialog that changed nothing does not
    // touch the site.
    const SiteDeviceEntry entry = device->Entry();
    const ProductInfo& product = device->Product();
    CConnectionConfig dialog(CDeviceEditDlg::SettingsFor(entry, product),
                             CDeviceEditDlg::PicksFor(entry, product), m_prompter, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SiteDeviceEntry changed = CDeviceEditDlg::WithConnection(entry, dialog.Result(), product);
    if (changed == entry)
        return;
    // The connection dialog has closed by now, so a refusal is shown in a message and the device
    // keeps its old connection.
    if (const QString problem = m_site->EditDevice(index, changed); !problem.isEmpty())
        m_prompter.Inform(problem, QStringLiteral("Connection Setup"), Prompter::Icon::Warning);
}

void DevicesPane::DuplicateDevice() {
    if (SiteDevice* device = ShownDevice())
        ShowRow(m_site->DuplicateDevice(m_site->IndexOf(device)));
}

void DevicesPane::RemoveDevices() {
    // Taken before the question and used after it, so the devices removed are the ones the text
    // named. One device is called by its name, several by their number.
    const std::vector<int> indexes = SelectedIndexes();
    if (indexes.empty())
        return;
    const QString what = indexes.size() == 1
                             ? QStringLiteral("\"%1\"").arg(m_site->Device(indexes.front()).Name())
                             : QStringLiteral("the %1 selected devices").arg(indexes.size());
    if (!m_prompter.Confirm(QStringLiteral("Remove %1 from the site? Its log goes with it.").arg(what),
                            QStringLiteral("Remove Device")))
        return;
    // Last first, so the earlier positions stay right.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        m_site->RemoveDevice(*it);
}

void DevicesPane::SetClock() {
    // Reads the site's selection, not the rows; OnSelectionChanged keeps the two the same.
    if (!m_site || m_site->Selection().empty())
        return;
    const size_t count = m_site->Selection().size();
    const QString devices = count == 1 ? QStringLiteral("\"%1\"").arg(m_site->Selection().front()->Name())
                                       : QStringLiteral("the %1 selected devices").arg(count);
    if (m_prompter.Confirm(QStringLiteral("Set the clock of %1 to the PC's time and date?").arg(devices),
                           QStringLiteral("Set Clock")))
        m_site->SetClockOnSelected();
}
