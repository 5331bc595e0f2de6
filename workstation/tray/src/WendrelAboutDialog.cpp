#include "WendrelAboutDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "WendrelIcon.h"

namespace {

// The build label: the system and processor the program was built for.
#if defined(__x86_64__)
constexpr const char* kBuildLabel = "Linux x86-64";
#elif defined(__aarch64__)
constexpr const char* kBuildLabel = "Linux arm64";
#else
constexpr const char* kBuildLabel = "Linux";
#endif

}  // namespace

WendrelAboutDialog::WendrelAboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About");
    setObjectName("WendrelAbout");
    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(WendrelIcon().pixmap(32, 32));
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(new QLabel("RAZEV Client Monitoring Service", this), 0, 1);
    layout->addWidget(new QLabel("Tells the surface application what runs here and\ntypes what it sends.", this), 1, 1);
    layout->addWidget(new QLabel("Version Info:", this), 2, 1);
    auto* version = new QLabel(VersionText(), this);
    version->setObjectName("version");
    layout->addWidget(version, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 4, 0, 1, 2, Qt::AlignCenter);
}

QString WendrelAboutDialog::VersionText()
{
    return QString("%1 (%2)").arg(kProductVersion, kBuildLabel);
}
