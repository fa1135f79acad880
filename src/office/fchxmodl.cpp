#include "office/fchxmodl.h"

#include "core/context.h"
#include "core/trad.h"
#include "desktop/msgbox.h"
#include "desktop/twips.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace office {

namespace {

const QString standard = QStringLiteral("*Standard*");

QString extensionModele(const QString &name)
{
    for (const char *ext : {".dotx", ".dotm", ".dot"})
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return name.right(int(qstrlen(ext)));
    return {};
}

} // namespace

QStringList prefixesModeles()
{
    return {QStringLiteral("FACGEN"), QStringLiteral("FACGENMult"), QStringLiteral("AVOIR"),
            QStringLiteral("FACMAG"), QStringLiteral("BLIVRAIS"),   QStringLiteral("BLIVRSM"),
            QStringLiteral("ACRGEN"), QStringLiteral("ACRSTD")};
}

QStringList modelesWord(const QString &folder, const QString &prefix)
{
    QStringList longer;
    for (const QString &p : prefixesModeles())
        if (p.size() > prefix.size() && p.startsWith(prefix, Qt::CaseInsensitive))
            longer << p;
    QStringList result;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive) || extensionModele(name).isEmpty())
            continue;
        bool other = false;
        for (const QString &p : std::as_const(longer))
            other = other || name.startsWith(p, Qt::CaseInsensitive);
        if (!other)
            result << name;
    }
    return result;
}

QString libelleModele(const QString &fileName, const QString &prefix)
{
    QString suffix = fileName.mid(prefix.size());
    suffix.chop(extensionModele(fileName).size());
    return suffix.trimmed().isEmpty() ? standard : suffix;
}

QString modeleChoisi(const QString &folder, const QString &prefix, const QString &libelle)
{
    return folder + prefix + (libelle == standard ? QString() : libelle);
}

QString Choix_Modele_Word(const QString &folder, const QString &prefix)
{
    const int count = int(modelesWord(folder, prefix).size());
    if (count == 0) {
        desktop::msgBox(core::TRAD(QStringLiteral("Le modèle WORD <")) + folder + prefix +
                        core::TRAD(QStringLiteral("> est introuvable.")));
        return folder + prefix;
    }
    if (count == 1)
        return folder + prefix;
    FCHXMODL window;
    window.CTX_PATH->setText(folder);
    window.CTX_PREFDOT->setText(prefix);
    window.exec();
    return window.CTX_NOMDOT->text();
}

FCHXMODL::FCHXMODL(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FCHXMODL"));
    setWindowTitle(QStringLiteral("Choix du modèle de document WORD (.dot)"));
    setModal(true);

    CTX_PATH = new QLineEdit(this);
    CTX_PATH->setObjectName(QStringLiteral("CTX_PATH"));
    CTX_PREFDOT = new QLineEdit(this);
    CTX_PREFDOT->setObjectName(QStringLiteral("CTX_PREFDOT"));
    CTX_NOMDOT = new QLineEdit(this);
    CTX_NOMDOT->setObjectName(QStringLiteral("CTX_NOMDOT"));
    // They only carry values between the service and the window.
    for (QLineEdit *box : {CTX_PATH, CTX_PREFDOT, CTX_NOMDOT})
        box->hide();

    DBG_Liste = new QTableWidget(0, 1, this);
    DBG_Liste->setObjectName(QStringLiteral("DBG_Liste"));
    DBG_Liste->setHorizontalHeaderLabels({QStringLiteral("Nom du modèle ")});
    DBG_Liste->horizontalHeader()->setStretchLastSection(true);
    DBG_Liste->verticalHeader()->hide();
    DBG_Liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG_Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    DBG_Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG_Liste->installEventFilter(this);
    connect(DBG_Liste, &QTableWidget::cellDoubleClicked, this, [this] { Cmd_Ok_Click(); });

    Cmd_Ok = new QPushButton(QStringLiteral("&Appliquer"), this);
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    Cmd_Ok->setAutoDefault(false);
    Cmd_Annule = new QPushButton(QStringLiteral("Aba&ndon"), this);
    Cmd_Annule->setObjectName(QStringLiteral("Cmd_Annule"));
    Cmd_Annule->setAutoDefault(false);
    connect(Cmd_Ok, &QPushButton::clicked, this, [this] { Cmd_Ok_Click(); });
    connect(Cmd_Annule, &QPushButton::clicked, this, [this] { Cmd_Annule_Click(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_Ok);
    buttons->addWidget(Cmd_Annule);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBG_Liste);
    layout->addLayout(buttons);
    // Wide enough for the window manager to show the title whole beside its own buttons.
    resize(std::max(desktop::toPixelsX(4800), fontMetrics().horizontalAdvance(windowTitle()) + 160),
           desktop::toPixelsY(3600));

    // Centred in the work area under the menu band.
    const core::Context &c = core::ctx();
    const int top = desktop::toPixelsY((c.Zone_Hauteur - desktop::toTwipsY(height())) / 2 + c.Zone_Top);
    const int left = std::max(0, int((desktop::toPixelsX(desktop::screenWidthTwips())) - width()) / 2);
    move(left, std::max(0, top));
    core::Trad_Form(this);
}

void FCHXMODL::Form_Activate()
{
    DBG_Liste->setRowCount(0);
    const QString prefix = CTX_PREFDOT->text();
    for (const QString &name : modelesWord(CTX_PATH->text(), prefix)) {
        const int row = DBG_Liste->rowCount();
        DBG_Liste->insertRow(row);
        DBG_Liste->setItem(row, 0, new QTableWidgetItem(libelleModele(name, prefix)));
    }
    if (DBG_Liste->rowCount() > 0)
        DBG_Liste->setCurrentCell(0, 0);
    core::Trad_Form(this);
}

void FCHXMODL::Cmd_Ok_Click()
{
    const int row = DBG_Liste->currentRow();
    const QTableWidgetItem *item = row >= 0 ? DBG_Liste->item(row, 0) : nullptr;
    CTX_NOMDOT->setText(modeleChoisi(CTX_PATH->text(), CTX_PREFDOT->text(), item ? item->text() : QString()));
    accept();
}

void FCHXMODL::Cmd_Annule_Click()
{
    CTX_NOMDOT->clear();
    reject();
}

void FCHXMODL::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

bool FCHXMODL::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBG_Liste && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Cmd_Ok_Click();
            return true; // the Enter key goes no further
        }
        if (key == Qt::Key_Escape) {
            Cmd_Annule_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FCHXMODL::keyPressEvent(QKeyEvent *event)
{
    // Escape elsewhere closes the window without a choice, as any other way of closing it.
    if (event->key() == Qt::Key_Escape) {
        CTX_NOMDOT->clear();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace office
