/*
 * Builds a small fixed dialog that lists the given port records in a combo box, each item carrying
 * a raw pointer to its record, and preselects the one whose name matches the current port. Set
 * hands the selected record to the configure callback, with this dialog's window handle as parent.
 * OK copies the selected record and its name into the public result fields before closing.
 */
#include "transfer/CPortSelectDlg.h"

#include <platform/qt/window_bridge.h>
#include <platform/qt/work_area.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace talverin {

CPortSelectDlg::CPortSelectDlg(const PortList& ports, const std::string& portName, Configure configure, QWidget* parent)
    : QDialog(parent), m_configure(std::move(configure))
{
    // The dialog and each control are named by their numeric id; OK and Cancel take the names 1
    // and 2.
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Communication select port"));
    m_bridge = std::make_unique<plat::qt::WindowBridge>(this);

    auto* label = new QLabel(tr("Communications Port:"), this);
    m_ports = new QComboBox(this);
    m_ports->setObjectName(QString::number(IDC_PORT));
    label->setBuddy(m_ports);
    m_set = new QPushButton(tr("&Set"), this);
    m_set->setObjectName(QString::number(IDC_SET));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPortSelectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPortSelectDlg::reject);
    connect(m_set, &QPushButton::clicked, this, &CPortSelectDlg::OnSet);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_ports, 0, 1);
    layout->addWidget(m_set, 0, 2);
    layout->addWidget(buttons, 1, 0, 1, 3);

    // Items hold the records' addresses while the list keeps owning them, so the list must outlive
    // this dialog for selected() and m_record to stay usable.
    for (const auto& owned : ports.Records()) {
        PortRecord* record = owned.get();
        m_ports->addItem(QString::fromStdString(record->m_name), QVariant::fromValue(static_cast<void*>(record)));
        // When several names match, the last match stays selected.
        if (SamePortName(record->m_name, portName))
            m_ports->setCurrentIndex(m_ports->count() - 1);
    }
    // With no match the first port is chosen, so a non-empty list always has a selection.
    if (m_ports->currentIndex() < 0 && m_ports->count() > 0)
        m_ports->setCurrentIndex(0);
    // Without a port there is nothing to set or choose.
    m_set->setEnabled(m_ports->count() > 0);
    m_ok->setEnabled(m_ports->count() > 0);
    plat::qt::MakeFixedDialog(*this);
}

CPortSelectDlg::~CPortSelectDlg() = default;

plat::HWND CPortSelectDlg::GetSafeHwnd() const
{
    return m_bridge->hwnd();
}

PortRecord* CPortSelectDlg::selected() const
{
    // Null when the list is empty, as the current index is then -1 and its data is an invalid
    // variant.
    return static_cast<PortRecord*>(m_ports->currentData().value<void*>());
}

void CPortSelectDlg::OnSet()
{
    // The callback's true or false answer is not used here.
    if (PortRecord* record = selected(); record && m_configure)
        m_configure(*record, GetSafeHwnd());
}

void CPortSelectDlg::accept()
{
    PortRecord* record = selected();
    // With nothing selected, OK does nothing and the dialog stays open.
    if (!record)
        return;
    m_record = record;
    m_portName = record->m_name;
    QDialog::accept();
}

} // namespace talverin
