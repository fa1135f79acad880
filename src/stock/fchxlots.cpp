#include "stock/fchxlots.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "stock/lots.h"
#include "ui/formdata.h"
#include "ui/listops.h"
#include "core/valeurs.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace stock {

namespace {

enum Colonne {
    ColSite = 1,
    ColAllee,
    ColPoste,
    ColLot,
    ColQteLot,
    ColQteSortir,
    ColImp1,
    ColImp2,
    ColDate,
    NbColonnes = ColDate
};
constexpr int NbLignes = 100;

forms::TextBox *caseEntete(QWidget *parent, const char *name)
{
    auto *box = new forms::TextBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The request is shown, not changed: the total checked is the request's quantity.
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLabel *etiquette(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

bool quantiteLotRefusee(double detenu, double saisi, double total)
{
    return (detenu > 0 && saisi > detenu) || saisi > total;
}

bool sommeLotsJuste(const QVector<double> &saisies, double total, qint16 nbrdec)
{
    double somme = 0;
    for (double q : saisies)
        somme += q;
    return core::Arrondi(somme - total, nbrdec) == 0;
}

FCHXLOTS::FCHXLOTS(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FCHXLOTS"));
    setWindowTitle(QStringLiteral("Choix des lots"));
    setModal(true);

    Picture2 = new forms::PictureBox(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    CTX_Site = caseEntete(this, "CTX_Site");
    CTX_Codart = caseEntete(this, "CTX_Codart");
    CTX_QteOut = caseEntete(this, "CTX_QteOut");
    CTL_Site = etiquette(this, "CTL_Site", QStringLiteral("Site"), CTX_Site);
    Label1 = etiquette(this, "Label1", QStringLiteral("Article"), CTX_Codart);
    CTL_Qteout = etiquette(this, "CTL_Qteout", QStringLiteral("Qté totale à sortir"), CTX_QteOut);

    DBG_ChoixLot = new forms::SpreadGrid(this);
    DBG_ChoixLot->setObjectName(QStringLiteral("DBG_ChoixLot"));
    DBG_ChoixLot->setMaxCols(NbColonnes);
    DBG_ChoixLot->setMaxRows(NbLignes);
    const char *entetes[] = {"Site",         "Allee",    "Poste",    "Lot", "Qté lot",
                             "Qté à sortir", "Imput. 1", "Imput. 2", "Date"};
    for (int col = ColSite; col <= NbColonnes; ++col) {
        DBG_ChoixLot->setCellText(0, col, QString::fromUtf8(entetes[col - 1]));
        DBG_ChoixLot->setColumnLocked(col, true);
    }
    DBG_ChoixLot->setColumnCellType(ColLot, forms::CellType::Integer);
    DBG_ChoixLot->setColumnCellType(ColDate, forms::CellType::Date);
    const double ColWidths[] = {900, 600, 600, 600, 1100, 1200, 1100, 1100, 1100};
    for (int col = ColSite; col <= NbColonnes; ++col)
        DBG_ChoixLot->setColWidthTwips(col, ColWidths[col - 1]);
    connect(DBG_ChoixLot, &forms::SpreadGrid::change, this, &FCHXLOTS::DBG_ChoixLot_Change);
    connect(DBG_ChoixLot, &forms::SpreadGrid::leaveCell, this, &FCHXLOTS::DBG_ChoixLot_LeaveCell);
    connect(DBG_ChoixLot, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_ChoixLot_KeyDown(keyCode); });

    Cmd_Terminer = new QPushButton(QStringLiteral("&Appliquer"), this);
    Cmd_Terminer->setObjectName(QStringLiteral("Cmd_Terminer"));
    Cmd_Terminer->setToolTip(QStringLiteral("Exécuter le déstockage dans les lots"));
    Cmd_Terminer->setAutoDefault(false);
    Cmd_Annuler = new QPushButton(QStringLiteral("Aba&ndon"), this);
    Cmd_Annuler->setObjectName(QStringLiteral("Cmd_Annuler"));
    Cmd_Annuler->setToolTip(QStringLiteral("Abandon"));
    Cmd_Annuler->setAutoDefault(false);
    connect(Cmd_Terminer, &QPushButton::clicked, this, [this] { Cmd_Terminer_Click(); });
    connect(Cmd_Annuler, &QPushButton::clicked, this, &FCHXLOTS::Cmd_Annuler_Click);
    // F10 anywhere in the window applies.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, [this] { Cmd_Terminer_Click(); });

    auto *entete = new QGridLayout;
    entete->addWidget(CTL_Site, 0, 0);
    entete->addWidget(CTX_Site, 0, 1);
    entete->addWidget(Label1, 0, 2);
    entete->addWidget(CTX_Codart, 0, 3);
    entete->addWidget(CTL_Qteout, 0, 4);
    entete->addWidget(CTX_QteOut, 0, 5);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Cmd_Terminer);
    boutons->addWidget(Cmd_Annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Picture2);
    layout->addLayout(entete);
    layout->addWidget(DBG_ChoixLot, 1);
    layout->addLayout(boutons);
    Picture2->setFixedHeight(8);
    resize(760, 420);
}

FCHXLOTS::~FCHXLOTS() = default;

void FCHXLOTS::Form_Load()
{
    try {
        const core::Context &c = core::ctx();
        ui::placerDialogueListe(this);
        for (int col : {int(ColQteLot), int(ColQteSortir)}) {
            DBG_ChoixLot->setColumnCellType(col, forms::CellType::Float);
            DBG_ChoixLot->setColumnNumber(col, c.Stock_NBRDEC, -1e12, 1e12);
        }
        ui::Sep_Decimal_Grilles(this);
        m_refus = false;
        core::Trad_Form(this);
    } catch (...) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FCHXLOTS/Form_Load"), core::currentErrorInfo()));
    }
}

void FCHXLOTS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Filled once: a message box of the dialog gives the activation back without a new list.
    if (!m_active) {
        m_active = true;
        Form_Activate();
    }
}

void FCHXLOTS::Form_Activate()
{
    try {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        const core::Context &c = core::ctx();
        CTX_Codart->setText(c.Sortie_CodArt);
        CTX_QteOut->setText(forms::numberText(c.Sortie_Qte));
        CTX_Site->setText(c.Sortie_Site);
        charger_lots();
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FCHXLOTS/Form_Activate"), core::currentErrorInfo()));
        Cmd_Annuler_Click();
    }
}

void FCHXLOTS::charger_lots()
{
    const core::Context &c = core::ctx();
    m_entrees = 0;
    for (int i = 1; i < NbLignes && c.Lots_Num.value(i, -1) != -1; ++i) {
        m_entrees = i;
        DBG_ChoixLot->setCellText(i, ColSite, c.Lots_Site.at(i));
        DBG_ChoixLot->setCellText(i, ColAllee, c.Lots_Allee.at(i));
        DBG_ChoixLot->setCellText(i, ColPoste, c.Lots_Poste.at(i));
        DBG_ChoixLot->setCellValue(i, ColLot, qlonglong(c.Lots_Num.at(i)));
        DBG_ChoixLot->setCellValue(i, ColQteLot, c.Lots_Qte.at(i));
        DBG_ChoixLot->setCellValue(i, ColQteSortir, 0.0);
        DBG_ChoixLot->setCellText(i, ColImp1, c.Lots_Imp1.at(i));
        DBG_ChoixLot->setCellText(i, ColImp2, c.Lots_Imp2.at(i));
        // No date for an article without batches, nor for a batch whose entry is not found.
        const QDate date = c.Lots_Date.at(i).toDate();
        if (c.Lots_Date.at(i).isNull() || !date.isValid() || date == DateZero)
            DBG_ChoixLot->clearCell(i, ColDate);
        else
            DBG_ChoixLot->setCellValue(i, ColDate, date);
        DBG_ChoixLot->setCellLocked(i, ColQteSortir, false);
    }
    DBG_ChoixLot->setFocus();
    DBG_ChoixLot->setActiveCell(1, ColQteSortir);
}

void FCHXLOTS::DBG_ChoixLot_Change(int row, int col)
{
    Q_UNUSED(col);
    if (row < 1 || row > m_entrees)
        return;
    const double total = core::ctx().Sortie_Qte;
    const double detenu = DBG_ChoixLot->cellValue(row, ColQteLot).toDouble();
    const double saisi = DBG_ChoixLot->cellValue(row, ColQteSortir).toDouble();
    if (quantiteLotRefusee(detenu, saisi, total)) {
        for (int i = 0; i < 3; ++i)
            forms::beep();
        DBG_ChoixLot->setCellValue(row, ColQteSortir, 0.0);
        m_refus = true;
    }
}

void FCHXLOTS::DBG_ChoixLot_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    Q_UNUSED(row);
    Q_UNUSED(col);
    Q_UNUSED(newRow);
    Q_UNUSED(newCol);
    if (m_refus) {
        *cancel = true;
        m_refus = false;
    }
}

void FCHXLOTS::DBG_ChoixLot_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        Cmd_Annuler_Click();
    }
}

bool FCHXLOTS::Cmd_Terminer_Click()
{
    core::Context &c = core::ctx();
    try {
        // The quantity being typed counts.
        if (DBG_ChoixLot->editMode())
            DBG_ChoixLot->setEditMode(false);
        QVector<double> saisies;
        for (int i = 1; i <= m_entrees; ++i)
            saisies.append(DBG_ChoixLot->cellValue(i, ColQteSortir).toDouble());
        if (!sommeLotsJuste(saisies, c.Sortie_Qte, c.Stock_NBRDEC)) {
            forms::messageBox(core::TRAD(QStringLiteral(
                "La somme des qtés saisies ne correspond pas à la qté globale de la sortie.")));
            DBG_ChoixLot->setFocus();
            return false;
        }
        c.Lots_Qte[0] = 0;
        for (int i = 1; i < c.Lots_Qte.size(); ++i)
            c.Lots_Qte[i] = i <= m_entrees ? saisies.at(i - 1) : 0.0;
        QDialog::done(QDialog::Accepted);
        return true;
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FCHXLOTS/Cmd_Terminer_Click"), core::currentErrorInfo()));
        Cmd_Annuler_Click();
        return false;
    }
}

void FCHXLOTS::Cmd_Annuler_Click()
{
    core::Context &c = core::ctx();
    for (int i = 0; i < c.Lots_Qte.size() - 1; ++i)
        c.Lots_Qte[i] = 0;
    QDialog::done(QDialog::Rejected);
}

void FCHXLOTS::reject()
{
    Cmd_Annuler_Click();
}

} // namespace stock
