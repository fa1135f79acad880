#include "invoicing/faffacpt.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/faffacptregles.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/keyfilters.h"
#include "ui/menulighting.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace invoicing {

using core::TRAD;
using forms::CellType;
using forms::named;

FAFFACPT::FAFFACPT(QWidget *jobWindow)
    : QDialog(jobWindow)
    , m_affaire(jobWindow)
{
    setObjectName(QStringLiteral("FAFFACPT"));
    setWindowTitle(QStringLiteral("Acompte(s):"));
    setModal(true);

    DBD_DETAIL = new forms::RecordControl(this);
    DBD_DETAIL->setObjectName(QStringLiteral("DBD_DETAIL"));

    auto *layout = new QVBoxLayout(this);
    FRM_LSTACPTE = named<QGroupBox>(this, QStringLiteral("FRM_LSTACPTE"));
    auto *liste = new QVBoxLayout(FRM_LSTACPTE);
    DBG_Detail = named<forms::BoundGrid>(FRM_LSTACPTE, QStringLiteral("DBG_Detail"));
    DBG_Detail->setColumns(
        {{QStringLiteral("TAFF_ACPTE_NumAff"), QStringLiteral("N°  affaire"), CellType::Edit, 5, 0, 0},
         {QStringLiteral("TAFF_ACPTE_DateAcpte"), QStringLiteral("Date"), CellType::Date, 0, 0, 1200},
         {QStringLiteral("TAFF_ACPTE_MontantHT"), QStringLiteral("Montant HT"), CellType::Float, 0, 2, 1500},
         {QStringLiteral("TAFF_ACPTE_CodeTva"), QStringLiteral("Cod tva"), CellType::Integer, 0, 0, 0},
         {QStringLiteral("TAFF_ACPTE_NumFact"), QStringLiteral("N° fact"), CellType::Edit, 20, 0, 1400},
         {QStringLiteral("TAFF_ACPTE_Num"), QStringLiteral("Num"), CellType::Integer, 0, 0, 0}});
    DBG_Detail->setColumnNumber(ColMontant, 2, -99999999.99, 99999999.99);
    for (int col : {ColNumAff, ColCodeTva, ColNum})
        DBG_Detail->setColHidden(col, true);
    // The job and the invoice number are never typed: the invoice sets its number.
    for (int col : {ColNumAff, ColNumFact, ColNum})
        DBG_Detail->setColumnLocked(col, true);
    DBG_Detail->setAddRowOnEnter(false);
    DBG_Detail->setDataSource(DBD_DETAIL);
    liste->addWidget(DBG_Detail);
    layout->addWidget(FRM_LSTACPTE, 1);

    auto *total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Total Acomptes"), this));
    CTX_TotAcpte = named<forms::TextBox>(this, QStringLiteral("CTX_TotAcpte"));
    CTX_TotAcpte->setReadOnly(true);
    CTX_TotAcpte->setFocusPolicy(Qt::NoFocus);
    total->addWidget(CTX_TotAcpte);
    layout->addLayout(total);

    FRM_Acompte = named<QGroupBox>(this, QStringLiteral("FRM_Acompte"));
    FRM_Acompte->setTitle(QStringLiteral("Nouvel acompte"));
    auto *saisie = new QGridLayout(FRM_Acompte);
    saisie->addWidget(new QLabel(QStringLiteral("Date"), FRM_Acompte), 0, 0);
    CTX_DateAcpte = named<forms::TextBox>(FRM_Acompte, QStringLiteral("CTX_DateAcpte"));
    saisie->addWidget(CTX_DateAcpte, 0, 1);
    saisie->addWidget(new QLabel(QStringLiteral("Montant HT"), FRM_Acompte), 1, 0);
    CTX_MTHT = named<forms::TextBox>(FRM_Acompte, QStringLiteral("CTX_MTHT"));
    saisie->addWidget(CTX_MTHT, 1, 1);
    CMD_OKAcpt = named<QPushButton>(FRM_Acompte, QStringLiteral("CMD_OKAcpt"));
    CMD_OKAcpt->setText(QStringLiteral("Enregistrer"));
    CMD_OKAcpt->setAutoDefault(false);
    saisie->addWidget(CMD_OKAcpt, 2, 1);
    layout->addWidget(FRM_Acompte);
    ui::installDateFilter(CTX_DateAcpte);
    CTX_DateAcpte->installEventFilter(this);

    Frm_Boutons_AffEtat = named<QWidget>(this, QStringLiteral("Frm_Boutons_AffEtat"));
    auto *bar = new QHBoxLayout(Frm_Boutons_AffEtat);
    Cmd_Editer = named<QPushButton>(Frm_Boutons_AffEtat, QStringLiteral("Cmd_Editer"));
    Cmd_Editer->setText(QStringLiteral("Créer une facture"));
    Cmd_Editer->setToolTip(QStringLiteral("Editer un facture"));
    Cmd_Close = named<QPushButton>(Frm_Boutons_AffEtat, QStringLiteral("Cmd_Close"));
    Cmd_Close->setText(QStringLiteral("&Fermer"));
    Cmd_Close->setToolTip(QStringLiteral("Fermer la fenêtre"));
    for (QPushButton *b : {Cmd_Editer, Cmd_Close}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    layout->addWidget(Frm_Boutons_AffEtat);

    connect(Cmd_Close, &QPushButton::clicked, this, &FAFFACPT::Cmd_Close_Click);
    connect(Cmd_Editer, &QPushButton::clicked, this, &FAFFACPT::Cmd_Editer_Click);
    connect(CMD_OKAcpt, &QPushButton::clicked, this, &FAFFACPT::CMD_OKAcpt_Click);
    connect(DBG_Detail, &forms::SpreadGrid::change, this, &FAFFACPT::DBG_Detail_Change);
    connect(DBG_Detail, &forms::GridBase::keyDown, this, &FAFFACPT::DBG_Detail_KeyDown);
    connect(DBG_Detail, &forms::SpreadGrid::leaveCell, this, &FAFFACPT::DBG_Detail_LeaveCell);
    connect(DBG_Detail, &forms::BoundGrid::writeRefused, this,
            [](int, forms::BoundGrid::Refusal refusal, const QString &description) {
                forms::messageBox(QString::number(int(refusal)) + QStringLiteral(" : ") + description);
            });
    connect(qApp, &QApplication::focusChanged, this, &FAFFACPT::focusChanged);
    resize(520, 460);
}

// The focus watch goes first: hiding the dialog in its destructor moves the focus.
FAFFACPT::~FAFFACPT()
{
    disconnect(qApp, &QApplication::focusChanged, this, &FAFFACPT::focusChanged);
    forms::silenceGrids(this);
}

template <typename F> void FAFFACPT::piege(const char *procedure, F f)
{
    try {
        f();
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FAFFACPT/") + QLatin1String(procedure),
                                      core::currentErrorInfo()));
    }
}

QString FAFFACPT::texteAffaire(const char *box) const
{
    const auto *b = m_affaire ? m_affaire->findChild<QLineEdit *>(QLatin1String(box)) : nullptr;
    return b ? b->text() : QString();
}

QString FAFFACPT::numAff() const
{
    return texteAffaire("CTX_AFF_Numaff");
}

bool FAFFACPT::affaireFacturee() const
{
    return texteAffaire("CTX_AFF_Etat") == QLatin1String("F");
}

int FAFFACPT::nombreAcomptes() const
{
    int n = 0;
    for (int row = 1; row <= DBG_Detail->maxRows(); ++row)
        if (!DBG_Detail->isNewRow(row))
            ++n;
    return n;
}

void FAFFACPT::Form_Load()
{
    core::Context &c = core::ctx();
    piege("form_load", [&] {
        ui::Dimensionner_Form(this);
        DBD_DETAIL->setRecordSource(Requete_Acomptes(), {numAff()});
        ui::Init_Data_Form(this, c.Db_Appli.get());
        CTX_DateAcpte->setText(forms::dateText(QDate::currentDate()));
        CTX_MTHT->setText(QStringLiteral("0"));
        setWindowTitle(windowTitle() + QStringLiteral(" Affaire ") + numAff());
        DBG_Detail->reload();
        ui::Sep_Decimal_Grilles(this);
        // The job window's rights hold here: a read-only profile only looks.
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_SAIAFF"));
    });
    if (Niveau_Acces < core::Acces_Complet) {
        DBD_DETAIL->setReadOnly(true);
        DBG_Detail->setReadOnly(true);
    }
    Cmd_Close->setVisible(true);
    Cmd_Close->setEnabled(true);
    piege("form_load", [&] { ui::Aspect_Plat(this); });
    m_charge = true;
}

void FAFFACPT::Form_Activate()
{
    piege("form_activate", [&] {
        ui::Activation_Form(this, core::ctx().Rep_Appli + core::ctx().Nom_Appli);
        ui::Couleurs_Boutons(this);
        const bool saisie = Niveau_Acces >= core::Acces_Complet && !affaireFacturee();
        for (QWidget *w : {static_cast<QWidget *>(FRM_Acompte), static_cast<QWidget *>(CTX_DateAcpte),
                           static_cast<QWidget *>(CTX_MTHT), static_cast<QWidget *>(Cmd_Editer)})
            w->setEnabled(saisie);
        Calcul_TotalAcpte();
    });
}

void FAFFACPT::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Coming back from one of the program's messages ("Date incorrecte.") is no activation, so
    // the focus stays where the refusal put it, not on the list.
    if (m_activation.activated(this, event) && m_charge)
        Form_Activate();
}

void FAFFACPT::allerEnTete()
{
    DBG_Detail->setActiveCell(1, ColDate);
    DBG_Detail->setFocus();
    DBG_Detail_GotFocus();
}

void FAFFACPT::Calcul_TotalAcpte()
{
    double total = 0;
    for (int row = 1; row <= DBG_Detail->maxRows(); ++row)
        if (!DBG_Detail->isNewRow(row))
            total += DBG_Detail->cellValue(row, ColMontant).toDouble();
    CTX_TotAcpte->setText(Texte_Total_Acomptes(total));
    allerEnTete();
}

void FAFFACPT::relire()
{
    DBG_Detail->reload();
}

void FAFFACPT::DBG_Detail_GotFocus()
{
    // An invoiced down payment, or any on an invoiced job or for a read-only profile, keeps its
    // date, amount and VAT code; the empty row of an empty list takes nothing.
    const bool figee = affaireFacturee() || Niveau_Acces < core::Acces_Complet;
    for (int row = 1; row <= DBG_Detail->maxRows(); ++row) {
        const bool verrou =
            figee || DBG_Detail->isNewRow(row) || !DBG_Detail->cellText(row, ColNumFact).trimmed().isEmpty();
        for (int col : {ColDate, ColMontant, ColCodeTva})
            DBG_Detail->setCellLocked(row, col, verrou);
    }
}

void FAFFACPT::focusChanged(QWidget *old, QWidget *now)
{
    const auto inside = [this](const QWidget *w) {
        return w && (w == DBG_Detail || DBG_Detail->isAncestorOf(w));
    };
    if (m_charge && inside(now) && !inside(old))
        DBG_Detail_GotFocus();
}

bool FAFFACPT::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CTX_DateAcpte && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            piege("ctx_dateacpte_lostfocus", [&] { CTX_DateAcpte_LostFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}

void FAFFACPT::CTX_DateAcpte_LostFocus()
{
    const QString texte = CTX_DateAcpte->text();
    if (texte.isEmpty())
        return;
    const QDate d = forms::parseDate(texte.trimmed());
    if (d.isValid())
        CTX_DateAcpte->setText(forms::dateText(d));
    if (!Date_Acompte(texte)) {
        forms::messageBox(TRAD(QStringLiteral("Date incorrecte.")));
        CTX_DateAcpte->setFocus();
    }
}

void FAFFACPT::CMD_OKAcpt_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    try {
        if (!DBG_Detail->commitRow())
            return;
        core::Context &c = core::ctx();
        Enregistrer_Acompte(*c.Db_Appli, numAff(), CTX_DateAcpte->text(), CTX_MTHT->text(), c.ParamG_CODTVA);
    } catch (const core::AppError &e) {
        // An amount or a date that cannot be read: said, nothing written, the texts kept.
        forms::messageBox(e.description());
        return;
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAFFACPT/cmd_okacpt_click"), core::currentErrorInfo()));
        return;
    }
    piege("cmd_okacpt_click", [&] {
        relire();
        Calcul_TotalAcpte();
        CTX_MTHT->setText(QStringLiteral("0"));
        allerEnTete();
    });
}

void FAFFACPT::DBG_Detail_Change(int row, int col)
{
    if (col != ColMontant || DBG_Detail->isNewRow(row))
        return;
    piege("dbg_detail_change", [&] {
        if (!core::Ecriture_Autorisee(this))
            return;
        DBG_Detail->markCellChanged(row, ColMontant);
        if (!DBG_Detail->writeRow(row))
            return;
        relire();
        Calcul_TotalAcpte();
    });
}

void FAFFACPT::DBG_Detail_LeaveCell(int row, int col, int, int, bool *cancel)
{
    if (col != ColDate || row < 1 || DBG_Detail->isNewRow(row))
        return;
    const QDate d = DBG_Detail->cellValue(row, col).toDate();
    if (d.isValid() && (d < QDate(1990, 1, 1) || d > QDate(2100, 12, 31))) {
        *cancel = true;
        forms::messageBox(TRAD(QStringLiteral("Date incorrecte.")));
    }
}

void FAFFACPT::DBG_Detail_KeyDown(int *keyCode, Qt::KeyboardModifiers)
{
    if (*keyCode != forms::KeyDelete || !DBG_Detail->isBlockSelected())
        return;
    *keyCode = 0;
    piege("dbg_detail_keydown", [&] {
        const int row = DBG_Detail->activeRow();
        const bool supprimable = !affaireFacturee() && row >= 1 && !DBG_Detail->isNewRow(row) &&
                                 DBG_Detail->cellText(row, ColNumFact).trimmed().isEmpty();
        if (supprimable && core::Ecriture_Autorisee(this) &&
            forms::messageBox(TRAD(QStringLiteral("Confirmez-vous la suppression?")),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Question) == QMessageBox::Yes &&
            DBG_Detail->deleteRows(row, row))
            relire();
        Calcul_TotalAcpte();
        DBG_Detail->clearBlock();
    });
}

void FAFFACPT::Cmd_Editer_Click()
{
    piege("cmd_editer_click", [&] {
        const int row = DBG_Detail->activeRow();
        if (nombreAcomptes() == 0 || row < 1 || DBG_Detail->isNewRow(row) ||
            !DBG_Detail->cellText(row, ColNumFact).trimmed().isEmpty() || !DBG_Detail->commitRow()) {
            DBG_Detail->setFocus();
            return;
        }
        const QString question =
            Texte_Confirmation_Acompte(DBG_Detail->cellValue(row, ColMontant).toDouble(),
                                       forms::parseDate(DBG_Detail->cellText(row, ColDate)));
        if (forms::messageBox(question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
            DBG_Detail->setFocus();
            return;
        }
        enregistrer();
    });
}

void FAFFACPT::enregistrer()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    core::Context &c = core::ctx();
    ResultatAcompte r;
    try {
        const db::Bookmark marque = DBG_Detail->rowBookmark(DBG_Detail->activeRow());
        db::Recordset *acomptes = DBD_DETAIL->recordset();
        if (marque.isEmpty() || !acomptes)
            return;
        acomptes->setBookmark(marque);
        const qint64 id = acomptes->value(QStringLiteral("TAFF_ACPTE_Id")).toLongLong();
        AffaireAcompte affaire;
        const auto *job =
            m_affaire ? m_affaire->findChild<forms::RecordControl *>(QStringLiteral("DBD_AFF")) : nullptr;
        if (!job || !job->hasRecord())
            return;
        const auto champ = [&](const char *nom) { return job->value(QLatin1String(nom)).toString(); };
        affaire.numAff = champ("TAFF_Numaff");
        affaire.codCli = champ("TAFF_CODCLI");
        affaire.site = champ("TAFF_Site");
        affaire.numCmde = champ("TAFF_NumCmde");
        affaire.cal = champ("TAFF_Cal");
        affaire.stat1 = champ("TAFF_Stat1");
        affaire.stat2 = champ("TAFF_Stat2");
        affaire.stat3 = champ("TAFF_Stat3");
        r = Facturer_Acompte(*c.Db_Appli, id, affaire, QDate::currentDate(), ParametresNumFact::duContexte(),
                             c.ParamG_CODTVA);
    } catch (const std::exception &) {
        r.issue = IssueNumFact::Echec;
        r.erreur = core::currentErrorInfo();
    }
    if (r.issue == IssueNumFact::Echec) {
        if (r.erreur.number == ErrAcompteDejaFacture || r.erreur.number == ErrAcompteClientAbsent)
            forms::messageBox(r.erreur.description);
        else
            core::showTrap(core::trapText(QStringLiteral("Proc. enregistrer"), r.erreur));
    }
    // The list shows the invoice number given, or the one another workstation gave.
    piege("enregistrer", [&] {
        relire();
        DBG_Detail_GotFocus();
    });
}

void FAFFACPT::Cmd_Close_Click()
{
    close();
}

void ouvrirFAFFACPT(QWidget *jobWindow)
{
    if (!jobWindow)
        return;
    auto *window = new FAFFACPT(jobWindow);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->Form_Load();
    window->show();
}

void installAcompteServices()
{
    core::services().Ouvrir_FAFFACPT = &ouvrirFAFFACPT;
}

} // namespace invoicing
