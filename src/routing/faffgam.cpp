#include "routing/faffgam.h"

#include "bom/commandes.h"
#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/macros.h"
#include "routing/fdepense.h"
#include "routing/fimdcomp.h"
#include "routing/gamme.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/menulighting.h"
#include "ui/valuehelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace routing {

using core::TRAD;
using forms::BoundGrid;
using forms::CellType;
using forms::named;

namespace {

const QColor kCommandee(255, 255, 0);

forms::TextBox *boite(QWidget *parent, const char *name)
{
    auto *t = named<forms::TextBox>(parent, QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setFocusPolicy(Qt::NoFocus);
    return t;
}

QString texteControle(QWidget *job, const QString &name)
{
    if (auto *edit = forms::findControl<QLineEdit>(job, name))
        return edit->text();
    return QString();
}

QString texteDate(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

// The job's quantity as typed in the custom-job window: a whole number of 16 bits.
qint16 quantiteAffaire(const QString &texte)
{
    const double q = std::nearbyint(ui::Val_Decimal(texte));
    if (q < std::numeric_limits<qint16>::min() || q > std::numeric_limits<qint16>::max())
        throw core::AppError(6, TRAD(QStringLiteral("Dépassement de capacité")));
    return qint16(q);
}

} // namespace

FAFFGAM::FAFFGAM(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FAFFGAM"));
    setWindowTitle(QStringLiteral("VOLSKAR: Détail main d'oeuvre"));

    auto rc = [this](const char *name) {
        auto *r = new forms::RecordControl(this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    DBD_TGAM = rc("DBD_TGAM");
    DBD_TSEC = rc("DBD_TSEC");
    DBD_TSEC->setReadOnly(true);
    DBD_TARTI_F = rc("DBD_TARTI_F");
    DBD_TARTI_F->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    Cmd_Update = forms::namedButton(this, "Cmd_Update", QStringLiteral("&Enreg."),
                                    QStringLiteral("Enregistrer la saisie (F10)"));
    Cmd_Annul = forms::namedButton(this, "Cmd_Annul", QStringLiteral("A&nnul"),
                                   QStringLiteral("Annuler les modifications"));
    Cmd_Import = forms::namedButton(this, "Cmd_Import", QStringLiteral("&Gamme"),
                                    QStringLiteral("Impoter un processus opératoire"));
    CMD_CdesSTT = forms::namedButton(this, "CMD_CdesSTT", QStringLiteral("&Cdes STT"),
                                     QStringLiteral("Création automatique des commandes de sous traitance"));
    Cmd_Planifier = forms::namedButton(this, "Cmd_Planifier", QStringLiteral("&Planifier"),
                                       QStringLiteral("Planifier"));
    Cmd_VoirPlanif = forms::namedButton(this, "Cmd_VoirPlanif", QStringLiteral("&Voir pl."),
                                        QStringLiteral("Revoir planning"));
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", QStringLiteral("&Quit"));
    for (QPushButton *b : {Cmd_Update, Cmd_Annul, Cmd_Import, CMD_CdesSTT})
        bar->addWidget(b);
    // The planning's two buttons, hidden while the planning panel is shown.
    Pic_Boutons_3 = named<forms::PictureBox>(this, QStringLiteral("Pic_Boutons_3"));
    {
        auto *h = new QHBoxLayout(Pic_Boutons_3);
        h->setContentsMargins(0, 0, 0, 0);
        Cmd_Planifier->setParent(Pic_Boutons_3);
        Cmd_VoirPlanif->setParent(Pic_Boutons_3);
        h->addWidget(Cmd_Planifier);
        h->addWidget(Cmd_VoirPlanif);
    }
    bar->addWidget(Pic_Boutons_3);
    bar->addStretch();
    bar->addWidget(office::creerBoiteMacro(this));
    TLB_MACRO = findChild<QAbstractButton *>(QStringLiteral("TLB_MACRO"));
    bar->addWidget(Cmd_Quitter);
    layout->addLayout(bar);

    layout->addWidget(new QLabel(QStringLiteral("Prévision par unité fabriquée"), this));
    DBG_GAM = named<BoundGrid>(this, QStringLiteral("DBG_GAM"));
    // Section codes are as long as the planning's TSEC_CodSec allows (SOUD, PEINT ...).
    DBG_GAM->setColumns({{QStringLiteral("TGAM_CodSec"), QStringLiteral("Section (F4)"), CellType::Edit, 10},
                         {QStringLiteral("TGAM_Libelle"), QStringLiteral("Opération"), CellType::Edit, 50},
                         {QStringLiteral("TGAM_QteH"), QStringLiteral("Heures prévues"), CellType::Float, 0, 2},
                         {QString(), QStringLiteral("Affecté"), CellType::Float, 0, 2},
                         {QStringLiteral("TGAM_NumAff"), QStringLiteral("NumAff"), CellType::Edit},
                         {QStringLiteral("TGAM_CodFourn"), QStringLiteral("S/Traitant"), CellType::Edit, 12},
                         {QStringLiteral("TGAM_Prix"), QStringLiteral("Prix STT"), CellType::Float, 0, 2},
                         {QStringLiteral("TGAM_Jours"), QStringLiteral("Jours"), CellType::Integer},
                         {QStringLiteral("TGAM_CdeOK"), QStringLiteral("Cde faite"), CellType::CheckBox},
                         {QStringLiteral("TGAM_Ordre"), QStringLiteral("Ordre"), CellType::Integer}});
    const double max = 99999999.99;
    for (int c : {COL_HEURES, COL_AFFECTE, COL_PRIX})
        DBG_GAM->setColumnNumber(c, 2, -max, max);
    DBG_GAM->setColumnNumber(COL_JOURS, 0, -99999999, 99999999);
    // The order is stored in a 16-bit field: a larger number could not be saved.
    DBG_GAM->setColumnNumber(COL_ORDRE, 0, std::numeric_limits<qint16>::min(),
                             std::numeric_limits<qint16>::max());
    for (int c : {COL_AFFECTE, COL_NUMAFF, COL_CDEOK})
        DBG_GAM->setColHidden(c, true);
    DBG_GAM->setDataSource(DBD_TGAM);
    DBG_GAM->setBatchMode(true);
    DBG_GAM->setAddRowOnEnter(false);
    DBG_GAM->setBlockSize(100000); // a routing is read whole: its loading rule applies to every line
    layout->addWidget(DBG_GAM, 2);

    auto *totaux = new QGridLayout;
    CTX_NBHTOT = boite(this, "CTX_NBHTOT");
    CTX_NBHRea = boite(this, "CTX_NBHRea");
    CTX_DebRea = boite(this, "CTX_DebRea");
    CTX_FinRea = boite(this, "CTX_FinRea");
    CTX_TXAV = boite(this, "CTX_TXAV");
    CTX_DEBFAB = boite(this, "CTX_DEBFAB");
    CTX_FINFAB = boite(this, "CTX_FINFAB");
    totaux->addWidget(new QLabel(QStringLiteral("Total heures prévues"), this), 0, 0);
    totaux->addWidget(CTX_NBHTOT, 0, 1);
    totaux->addWidget(new QLabel(QStringLiteral("Total heures réalisées"), this), 0, 2);
    totaux->addWidget(CTX_NBHRea, 0, 3);
    totaux->addWidget(CTX_DebRea, 0, 4);
    totaux->addWidget(CTX_FinRea, 0, 5);
    totaux->addWidget(new QLabel(QStringLiteral("Avancement"), this), 1, 0);
    totaux->addWidget(CTX_TXAV, 1, 1);
    totaux->addWidget(new QLabel(QStringLiteral("Fabrication planifiée du"), this), 1, 2);
    totaux->addWidget(CTX_DEBFAB, 1, 3);
    totaux->addWidget(new QLabel(QStringLiteral("au"), this), 1, 4);
    totaux->addWidget(CTX_FINFAB, 1, 5);
    layout->addLayout(totaux);

    layout->addWidget(new QLabel(QStringLiteral("Temps relevés"), this));
    DBG_Rea = named<forms::SpreadGrid>(this, QStringLiteral("DBG_Rea"));
    DBG_Rea->setMaxCols(4);
    DBG_Rea->setMaxRows(0);
    DBG_Rea->setHeaderText(1, QStringLiteral("Date"));
    DBG_Rea->setHeaderText(2, QStringLiteral("Section"));
    DBG_Rea->setHeaderText(3, QStringLiteral("Libellé"));
    DBG_Rea->setHeaderText(4, QStringLiteral("Heures réalisées"));
    for (int c = 1; c <= 4; ++c)
        DBG_Rea->setColumnLocked(c, true);
    layout->addWidget(DBG_Rea, 1);

    // The section list.
    FRM1_ListeSec = named<forms::PictureBox>(this, QStringLiteral("FRM1_ListeSec"));
    {
        auto *v = new QVBoxLayout(FRM1_ListeSec);
        DBG_ListeSec = named<forms::DataGrid>(FRM1_ListeSec, QStringLiteral("DBG_ListeSec"));
        DBG_ListeSec->setColumns({{QStringLiteral("TSEC_CodSec"), QStringLiteral("Code")},
                                  {QStringLiteral("TSEC_LibSec"), QStringLiteral("Libellé")}});
        DBG_ListeSec->setDataSource(DBD_TSEC);
        v->addWidget(DBG_ListeSec, 1);
        Cmd_Fermer_ListeSec = forms::namedButton(FRM1_ListeSec, "Cmd_Fermer_ListeSec", QStringLiteral("&Fermer"),
                                                 QStringLiteral("Fermer la fenêtre"));
        v->addWidget(Cmd_Fermer_ListeSec, 0, Qt::AlignRight);
    }
    FRM1_ListeSec->setVisible(false);
    layout->addWidget(FRM1_ListeSec, 1);
    construireImport();
    layout->addWidget(FRM_Import, 1);
    construirePlanif();
    layout->addWidget(FRM_Planif, 3);

    // Handlers.
    connect(this, &forms::Form::saveRequested, this, &FAFFGAM::Cmd_Update_Click);
    connect(Cmd_Update, &QPushButton::clicked, this, &FAFFGAM::Cmd_Update_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FAFFGAM::Cmd_Annul_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FAFFGAM::Cmd_Quitter_Click);
    connect(CMD_CdesSTT, &QPushButton::clicked, this, &FAFFGAM::CMD_CdesSTT_Click);
    connect(Cmd_Import, &QPushButton::clicked, this, &FAFFGAM::Cmd_Import_Click);
    connect(DBG_GAM, &BoundGrid::rowLoaded, this, &FAFFGAM::DBG_GAM_RowLoaded);
    connect(DBG_GAM, &forms::SpreadGrid::change, this, &FAFFGAM::DBG_GAM_Change);
    connect(DBG_GAM, &forms::SpreadGrid::leaveCell, this, &FAFFGAM::DBG_GAM_LeaveCell);
    connect(DBG_GAM, &forms::GridBase::keyDown, this, &FAFFGAM::DBG_GAM_KeyDown);
    connect(DBG_GAM, &forms::GridBase::cellClicked, this, &FAFFGAM::DBG_GAM_Click);
    connect(DBG_GAM, &BoundGrid::writeRefused, this, [](int, BoundGrid::Refusal refusal, const QString &text) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FAFFGAM/cmd_update_click"),
                                      core::ErrInfo{int(refusal), text}));
    });
    // The grid gets and loses the focus as a whole: its cell editors are part of it, so that
    // the key that opens one does not leave the line being typed.
    m_focus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *avant, QWidget *apres) {
        const auto dedans = [this](QWidget *w) { return w && (w == DBG_GAM || DBG_GAM->isAncestorOf(w)); };
        if (dedans(avant) == dedans(apres))
            return;
        if (dedans(apres)) {
            DBG_GAM_GotFocus();
        } else if (!FRM1_ListeSec->isVisible() && !m_decharge) {
            bool cancel = false;
            DBG_GAM_LeaveCell(DBG_GAM->activeRow(), DBG_GAM->activeCol(), 0, 0, &cancel);
        }
    });
    DBG_ListeSec->view()->installEventFilter(this);
    connect(DBG_ListeSec, &forms::GridBase::keyDown, this,
            [this](int *k, Qt::KeyboardModifiers) { DBG_ListeSec_KeyDown(k); });
    connect(DBG_ListeSec, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_ListeSec_Choix();
    });
    connect(Cmd_Fermer_ListeSec, &QPushButton::clicked, this, &FAFFGAM::Cmd_Fermer_ListeSec_Click);
    connect(CTX_NBHTOT, &QLineEdit::textChanged, this, &FAFFGAM::progression);
    connect(CTX_NBHRea, &QLineEdit::textChanged, this, &FAFFGAM::progression);
    resize(900, 620);
}

FAFFGAM::~FAFFGAM()
{
    disconnect(m_focus);
    forms::silenceGrids(this);
    core::Context &c = core::ctx();
    if (m_attaches) {
        DBD_TARTI_F->close();
        if (!c.Db_Stock || &m_attaches->base() != c.Db_Stock.get())
            m_attaches->forget();
        m_attaches.reset();
    }
}

void FAFFGAM::montrerPiege(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FAFFGAM/") + QLatin1String(procedure),
                                  core::currentErrorInfo()));
}

bool FAFFGAM::planning() const
{
    const core::Context &c = core::ctx();
    return !c.Rep_Planning.isEmpty() && c.Db_Planning;
}

// --- Load, activation, closing

void FAFFGAM::Form_Load(QWidget *jobWindow)
{
    core::Context &c = core::ctx();
    m_job = jobWindow;
    // The job window's level and field rights hold here too.
    m_niveau = core::Acces_Lecture;
    piege("form_load",
          [&] { m_niveau = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_SAIAFF")); });
    if (!ecritureAutorisee()) {
        DBD_TGAM->setReadOnly(true);
        DBG_GAM->setReadOnly(true);
        for (QWidget *w : std::initializer_list<QWidget *>{Cmd_Update, Cmd_Import, CMD_CdesSTT, Cmd_OKImport})
            w->setEnabled(false);
    }
    piege("form_load", [&] {
        ui::Dimensionner_Form(this);
        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        DBD_TARTI_F->setDatabase(c.Rep_Stock.isEmpty() ? nullptr : c.Db_Stock.get());
        DBD_TARTI_F->setRecordSource(QString());
        if (planning()) {
            DBD_TSEC->setDatabase(c.Db_Planning.get());
            DBD_TSEC->setRecordSource(
                QStringLiteral("SELECT TSEC_CodSec, TSEC_LibSec FROM TSEC ORDER BY TSEC_CodSec"));
            DBD_TSEC->refresh();
        } else {
            DBD_TSEC->setDatabase(nullptr);
            DBD_TSEC->setRecordSource(QString());
        }
        // The import reads the stock and the planning databases.
        if (c.Rep_Stock.isEmpty() || !c.Db_Stock || !planning())
            Cmd_Import->setEnabled(false);
        ui::Sep_Decimal_Grilles(this);
        m_numAff = texteControle(jobWindow, QStringLiteral("CTX_AFF_Numaff"));
        m_qteFab = quantiteAffaire(texteControle(jobWindow, QStringLiteral("CTX_TAFF_QTE")));
        m_codCli = texteControle(jobWindow, QStringLiteral("CTX_TAFF_CodCli"));
        const QString resume = texteControle(jobWindow, QStringLiteral("CTX_AFF_LibOpe"));
        setWindowTitle(windowTitle() + QStringLiteral("       Affaire ") + m_numAff +
                       QStringLiteral("        Client ") + m_codCli + QStringLiteral("   :   ") + resume);
        m_rsTaff = c.Db_Appli->openTable(QStringLiteral("TAFF"), db::OpenMode::ReadOnly);
        CTX_DEBFAB->setText(texteDate(DebFab()));
        CTX_FINFAB->setText(texteDate(FinFab()));
        DBD_TGAM->setRecordSource(
            QStringLiteral("SELECT * FROM TAFFGAM WHERE TGAM_NUMAFF = ? "
                           "ORDER BY CASE WHEN TGAM_Ordre IS NULL THEN 0 ELSE 1 END, TGAM_Ordre, TGAM_Id"),
            {m_numAff});
        recharger();
    });
    piege("form_load", [&] { ui::Aspect_Plat(this); });
    m_charge = true;
}

QVariant FAFFGAM::champAffaire(const QString &field) const
{
    // Read anew at each call, so that a later write of the planning shows.
    if (!m_rsTaff || !m_rsTaff->seek(QStringLiteral("="), {m_numAff}))
        return QVariant();
    return core::ctx().Db_Appli->scalar(
        QStringLiteral("SELECT %1 FROM TAFF WHERE TAFF_Numaff = ?").arg(db::checkedName(field)), {m_numAff});
}

QVariant FAFFGAM::DebFab() const
{
    return champAffaire(QStringLiteral("TAFF_DEBFAB"));
}

QVariant FAFFGAM::FinFab() const
{
    return champAffaire(QStringLiteral("TAFF_FINFAB"));
}

void FAFFGAM::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_charge && !m_decharge)
        Form_Activate();
}

void FAFFGAM::Form_Activate()
{
    core::Context &c = core::ctx();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    piege("from_activate", [&] {
        if (planning()) {
            m_rsTheu = c.Db_Planning->openTable(QStringLiteral("THEU"), db::OpenMode::ReadOnly);
            m_rsTheu->setIndex(QStringLiteral("NTX_DATE"));
            heuresRealisees();
        }
        Calcul_Total();
        ui::Activation_Form(this, c.Rep_Appli + c.Nom_Appli);
    });
}

void FAFFGAM::heuresRealisees()
{
    CTX_NBHRea->setText(QStringLiteral("0"));
    CTX_DebRea->clear();
    CTX_FinRea->clear();
    DBG_Rea->setMaxRows(0);
    const QList<HeuresJour> heures = routing::heuresRealisees(*core::ctx().Db_Planning, m_numAff);
    if (heures.isEmpty())
        return;
    CTX_DebRea->setText(texteDate(heures.first().date));
    const QChar mark = forms::decimalMark();
    double total = 0;
    for (int i = 0; i < heures.size(); ++i) {
        const HeuresJour &h = heures.at(i);
        total += h.heures;
        CTX_NBHRea->setText(forms::numberText(total, 2, mark));
        const int r = DBG_Rea->maxRows() + 1;
        DBG_Rea->setMaxRows(r);
        const bool jour = i == 0 || heures.at(i - 1).date != h.date;
        if (jour)
            DBG_Rea->setCellText(r, 1, texteDate(h.date));
        if (jour || heures.at(i - 1).section != h.section)
            DBG_Rea->setCellText(r, 2, h.section);
        DBG_Rea->setCellText(r, 3, h.libelle);
        DBG_Rea->setCellText(r, 4, forms::numberText(h.heures, 2, mark));
    }
    CTX_FinRea->setText(texteDate(heures.last().date));
}

void FAFFGAM::progression()
{
    CTX_TXAV->setText(avancement(CTX_NBHTOT->text(), CTX_NBHRea->text(), m_qteFab));
}

void FAFFGAM::Calcul_Total()
{
    QList<LigneTotal> lignes;
    for (int r = 1; r <= DBG_GAM->maxRows(); ++r)
        if (!DBG_GAM->rowRemoved(r))
            lignes.append({cell(r, COL_SECTION), DBG_GAM->cellValue(r, COL_HEURES).toDouble(), cell(r, COL_STT)});
    CTX_NBHTOT->setText(forms::numberText(totalPrevu(lignes)));
}

void FAFFGAM::closeEvent(QCloseEvent *event)
{
    forms::commitEdits(this);
    if (!aEnregistrer())
        DBG_GAM->setChangeMade(false); // an empty entry line only: nothing to lose
    if (DBG_GAM->changeMade()) {
        forms::beep();
        forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie")));
        Cmd_Update->setFocus();
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void FAFFGAM::Form_Unload()
{
    if (m_decharge)
        return;
    m_decharge = true;
    piege("form_unload", [&] { ui::Liberer_Combos(this); });
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void FAFFGAM::Cmd_Quitter_Click()
{
    close();
}

// --- The grid

QString FAFFGAM::cell(int row, int col) const
{
    return DBG_GAM->cellText(row, col);
}

void FAFFGAM::marquer(int row)
{
    if (!ecritureAutorisee())
        return;
    DBG_GAM->markRow(row);
    DBG_GAM->setChangeMade(true);
}

bool FAFFGAM::ligneVide(int row) const
{
    if (!DBG_GAM->isNewRow(row))
        return false;
    for (int c : {COL_SECTION, COL_LIBELLE, COL_STT, COL_PRIX, COL_JOURS, COL_ORDRE})
        if (!cell(row, c).trimmed().isEmpty())
            return false;
    return DBG_GAM->cellValue(row, COL_HEURES).toDouble() == 0;
}

bool FAFFGAM::aEnregistrer() const
{
    if (!DBG_GAM->changeMade())
        return false;
    for (int r = 1; r <= DBG_GAM->maxRows(); ++r) {
        if (DBG_GAM->rowRemoved(r)) {
            if (!DBG_GAM->isNewRow(r))
                return true;
        } else if ((DBG_GAM->rowMarked(r) || DBG_GAM->rowChanged(r)) && !ligneVide(r)) {
            return true;
        }
    }
    return false;
}

void FAFFGAM::recharger()
{
    DBG_GAM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
    DBG_GAM->reload();
    // The labels filled as the lines were read leave the routing modified.
    for (int r = 1; r <= DBG_GAM->maxRows(); ++r)
        if (DBG_GAM->rowMarked(r))
            DBG_GAM->setChangeMade(true);
}

void FAFFGAM::ajouterLigneVide()
{
    DBG_GAM->insertNewRow(DBG_GAM->maxRows() + 1);
}

void FAFFGAM::DBG_GAM_RowLoaded(int row)
{
    if (CTX_NBHTOT->text().isEmpty())
        CTX_NBHTOT->setText(QStringLiteral("0"));
    piege("dbg_gam_rowloaded", [&] {
        const QString section = cell(row, COL_SECTION);
        if (cell(row, COL_LIBELLE).isEmpty() && planning() && !section.isEmpty()) {
            if (const auto libelle = libelleSection(*core::ctx().Db_Planning, section)) {
                DBG_GAM->setCellValue(row, COL_LIBELLE, *libelle);
                marquer(row);
            }
        }
    });
    if (DBG_GAM->cellValue(row, COL_CDEOK).toBool())
        DBG_GAM->setCellBackColor(row, COL_STT, kCommandee);
}

void FAFFGAM::DBG_GAM_Change(int row, int col)
{
    if (!ecritureAutorisee())
        return;
    piege("dbg_gam_change", [&] {
        if (cell(row, COL_HEURES).isEmpty())
            DBG_GAM->setCellValue(row, COL_HEURES, 0.0);
        if (cell(row, COL_NUMAFF).isEmpty())
            DBG_GAM->setCellValue(row, COL_NUMAFF, m_numAff);
        if (col == COL_SECTION)
            DBG_GAM->clearCell(row, COL_LIBELLE);
        marquer(row);
        Calcul_Total();
    });
}

void FAFFGAM::DBG_GAM_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    if (newCol == COL_SECTION)
        m_avertiSection = false;
    if (row < 1 || row > DBG_GAM->maxRows() || !ecritureAutorisee())
        return;
    piege("dbg_gam_leavecell", [&] {
        if (newRow != row && FRM1_ListeSec->isHidden() && cell(row, COL_SECTION).isEmpty()) {
            int derniere = DBG_GAM->maxRows();
            while (derniere >= 1 && DBG_GAM->rowRemoved(derniere))
                --derniere;
            if (row != derniere)
                return;
            if (DBG_GAM->isNewRow(row)) {
                DBG_GAM->setMaxRows(row - 1);
                if (!aEnregistrer())
                    DBG_GAM->setChangeMade(false); // the entry line wiped was all there was
            } else {
                DBG_GAM->removeRows(row, row);
                DBG_GAM->setChangeMade(true);
            }
            int visibles = 0;
            for (int r = 1; r <= DBG_GAM->maxRows(); ++r)
                visibles += DBG_GAM->rowRemoved(r) ? 0 : 1;
            if (newRow < 1) {
                if (visibles == 0)
                    ajouterLigneVide();
            } else if (newRow > DBG_GAM->maxRows() || DBG_GAM->rowRemoved(newRow)) {
                *cancel = true;
                if (visibles > 0)
                    DBG_GAM->setActiveCell(row - 1 >= 1 ? row - 1 : 1, col);
            }
            return;
        }
        if (col != COL_SECTION)
            return;
        const QString section = cell(row, COL_SECTION);
        if (section != section.toUpper())
            DBG_GAM->setCellText(row, COL_SECTION, section.toUpper());
        if (section.isEmpty() || !cell(row, COL_LIBELLE).isEmpty() || !planning())
            return;
        if (const auto libelle = libelleSection(*core::ctx().Db_Planning, section.toUpper())) {
            DBG_GAM->setCellValue(row, COL_LIBELLE, *libelle);
            marquer(row);
        } else if (!m_avertiSection) {
            m_avertiSection = true;
            forms::messageBox(TRAD(QStringLiteral("Code section inconnu.")));
            *cancel = true;
        }
    });
}

void FAFFGAM::DBG_GAM_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers)
{
    const int k = *keyCode;
    piege("dbg_gam_keydown", [&] {
        const int row = DBG_GAM->activeRow();
        const int col = DBG_GAM->activeCol();
        if (k == forms::KeyF4) {
            *keyCode = 0;
            montrer(FRM1_ListeSec, DBG_ListeSec);
        } else if (k == forms::KeyReturn) {
            int derniere = DBG_GAM->maxRows();
            while (derniere >= 1 && DBG_GAM->rowRemoved(derniere))
                --derniere;
            if (row >= 1 && row == derniere && col >= COL_HEURES && !cell(row, COL_SECTION).isEmpty() &&
                ecritureAutorisee()) {
                *keyCode = 0;
                ajouterLigneVide();
                DBG_GAM->setActiveCell(DBG_GAM->maxRows(), COL_SECTION);
            }
        } else if (k == forms::KeyDelete) {
            if (!ecritureAutorisee())
                return;
            QList<int> lignes = DBG_GAM->selectedRows();
            if (lignes.isEmpty() && DBG_GAM->isBlockSelected()) {
                const QRect b = DBG_GAM->block();
                for (int r = b.top(); r <= b.bottom(); ++r)
                    lignes.append(r);
            }
            if (lignes.isEmpty() && (modifiers & Qt::ShiftModifier) && row >= 1)
                lignes = {row};
            if (lignes.isEmpty())
                return;
            *keyCode = 0;
            const int first = *std::min_element(lignes.begin(), lignes.end());
            const int last = *std::max_element(lignes.begin(), lignes.end());
            const bool sansQuestion = cell(row, COL_SECTION).isEmpty() && last != row;
            if (!sansQuestion && forms::messageBox(TRAD(QStringLiteral("Confirmez-vous la suppression?")),
                                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            supprimerBloc(first, last);
        }
    });
}

void FAFFGAM::supprimerBloc(int first, int last)
{
    DBG_GAM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
    DBG_GAM->clearBlock();
    DBG_GAM->removeRows(first, last);
    DBG_GAM->setChangeMade(true);
    int suivante = last + 1;
    while (suivante <= DBG_GAM->maxRows() && DBG_GAM->rowRemoved(suivante))
        ++suivante;
    if (suivante > DBG_GAM->maxRows()) {
        suivante = first - 1;
        while (suivante >= 1 && DBG_GAM->rowRemoved(suivante))
            --suivante;
    }
    if (suivante >= 1)
        DBG_GAM->setActiveCell(suivante, COL_SECTION);
    Calcul_Total();
}

void FAFFGAM::DBG_GAM_Click(int row, int col)
{
    piege("dbg_gam_click", [&] {
        if (col == 0 && row >= 0) {
            // Row headings and the corner: line selection.
            if (DBG_GAM->operationMode() == forms::SpreadGrid::OperationMode::Normal) {
                DBG_GAM->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
                if (row == 0)
                    DBG_GAM->selectAllRows();
                else
                    DBG_GAM->setRowSelected(row, true);
            } else if (row == 0) {
                DBG_GAM->selectAllRows();
            }
            return;
        }
        if (row < 1 || col < 1)
            return;
        DBG_GAM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
        DBG_GAM->setEditModePermanent(true);
    });
}

void FAFFGAM::DBG_GAM_GotFocus()
{
    if (DBG_GAM->maxRows() == 0 && ecritureAutorisee()) {
        ajouterLigneVide();
        DBG_GAM->setActiveCell(1, COL_SECTION);
    }
}

void FAFFGAM::montrer(forms::PictureBox *panel, QWidget *focus)
{
    panel->raise();
    panel->setVisible(true);
    focus->setFocus();
}

void FAFFGAM::cacher(forms::PictureBox *panel)
{
    panel->lower();
    panel->setVisible(false);
}

bool FAFFGAM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBG_ListeSec->view() && event->type() == QEvent::FocusOut) {
        cacher(FRM1_ListeSec);
    } else if (!filtreImport(watched, event)) {
        return true;
    }
    return forms::Form::eventFilter(watched, event);
}

// --- The section list

void FAFFGAM::DBG_ListeSec_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        DBG_ListeSec_Choix();
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        Cmd_Fermer_ListeSec_Click();
    }
}

void FAFFGAM::DBG_ListeSec_Choix()
{
    piege("dbg_listesec_choix", [&] {
        const int row = DBG_GAM->activeRow();
        if (DBD_TSEC->hasRecord() && row >= 1 && ecritureAutorisee()) {
            DBG_GAM->setCellValue(row, COL_SECTION, DBD_TSEC->value(QStringLiteral("TSEC_CodSec")));
            DBG_GAM->setCellValue(row, COL_LIBELLE,
                                  DBD_TSEC->value(QStringLiteral("TSEC_LibSec")).toString().left(40));
            if (cell(row, COL_NUMAFF).isEmpty())
                DBG_GAM->setCellValue(row, COL_NUMAFF, m_numAff);
            marquer(row);
        }
        DBG_GAM->setFocus();
        cacher(FRM1_ListeSec);
    });
}

void FAFFGAM::Cmd_Fermer_ListeSec_Click()
{
    DBG_GAM->setFocus();
    cacher(FRM1_ListeSec);
}

// --- Save, cancel, subcontract orders

void FAFFGAM::Cmd_Update_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    piege("cmd_update_click", [&] {
        forms::commitEdits(this);
        DBG_GAM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
        int derniere = DBG_GAM->maxRows();
        while (derniere >= 1 && DBG_GAM->rowRemoved(derniere))
            --derniere;
        if (derniere >= 1 && cell(derniere, COL_SECTION).isEmpty()) {
            if (DBG_GAM->isNewRow(derniere))
                DBG_GAM->setMaxRows(derniere - 1);
            else
                DBG_GAM->removeRows(derniere, derniere);
        }
        DBG_GAM->setFocus();
        if (DBG_GAM->maxRows() >= 1)
            DBG_GAM->setActiveCell(1, COL_SECTION);
        for (int r = 1; r <= DBG_GAM->maxRows(); ++r)
            if (DBG_GAM->rowMarked(r) && cell(r, COL_NUMAFF).isEmpty())
                DBG_GAM->setCellValue(r, COL_NUMAFF, m_numAff);
        if (!DBG_GAM->writeBack())
            return; // reported; nothing written, the forecast time left as it was
        DBG_GAM->setChangeMade(false);
        recharger();
        Calcul_Total();
        const QString total = CTX_NBHTOT->text();
        if (ui::Val_Decimal(total) != 0 && m_job)
            if (auto *prevu = forms::findControl<QLineEdit>(m_job, QStringLiteral("CTX_AFF_TmpsPrev")))
                prevu->setText(total);
    });
}

void FAFFGAM::Cmd_Annul_Click()
{
    piege("cmd_annul_click", [&] {
        DBG_GAM->setChangeMade(false);
        recharger();
        Calcul_Total();
        DBG_GAM->setFocus();
    });
}

void FAFFGAM::CMD_CdesSTT_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    core::Context &c = core::ctx();
    bom::ResultatCommandes r;
    QList<int> rangs;
    try {
        if (c.Rep_Achats.isEmpty() || !c.Db_Achats || !c.Db_Appli)
            throw core::AppError(3024, TRAD(QStringLiteral("Le module achats est absent")));
        QList<bom::LigneGamme> lignes;
        db::Recordset *rs = DBD_TGAM->recordset();
        for (int row = 1; row <= DBG_GAM->maxRows(); ++row) {
            if (DBG_GAM->rowRemoved(row))
                continue;
            bom::LigneGamme l;
            const db::Bookmark bm = DBG_GAM->rowBookmark(row);
            if (rs && !bm.isEmpty()) {
                rs->setBookmark(bm);
                l.id = rs->value(QStringLiteral("TGAM_Id"));
            }
            l.libelle = cell(row, COL_LIBELLE);
            l.fournisseur = cell(row, COL_STT);
            l.prix = cell(row, COL_PRIX);
            l.jours = cell(row, COL_JOURS);
            l.commande = DBG_GAM->cellBackColor(row, COL_STT) == kCommandee;
            lignes.append(l);
            rangs.append(row);
        }
        {
            bom::AchatsJoints joints(*c.Db_Appli, *c.Db_Achats);
            r = bom::CMD_CdesSTT(*c.Db_Appli, joints.prefixe(), m_numAff, m_codCli, lignes, QDate::currentDate());
        }
        for (int i = 0; i < lignes.size(); ++i) {
            if (!lignes.at(i).commande)
                continue;
            DBG_GAM->setCellBackColor(rangs.at(i), COL_STT, kCommandee);
            // A line ordered before its save keeps its mark when it is saved.
            DBG_GAM->setCellValue(rangs.at(i), COL_CDEOK, true);
        }
    } catch (const std::exception &) {
        r.messages << core::trapText(QStringLiteral("Proc. FAFFGAM/cmd_cdesstt_click"), core::currentErrorInfo());
        r.arrete = true;
    }
    for (const QString &m : r.messages)
        forms::messageBox(m);
    if (!r.arrete)
        forms::messageBox(bom::resumeCommandes(r));
    DBG_GAM->setFocus();
}

// --- Opening

void ouvrirFAFFGAM(QWidget *jobWindow)
{
    if (!jobWindow)
        return;
    auto *window = new FAFFGAM(jobWindow);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->Form_Load(jobWindow);
    window->show();
}

void installRoutingServices()
{
    core::services().Ouvrir_FAFFGAM = &ouvrirFAFFGAM;
    core::services().Ouvrir_FDEPENSE = &ouvrirFDEPENSE;
    core::services().menuActions.insert(QStringLiteral("M_DEPCOMP"), &ouvrirFIMDCOMP);
}

} // namespace routing
