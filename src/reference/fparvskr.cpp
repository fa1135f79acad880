#include "reference/fparvskr.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/settings.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "reference/codetables.h"
#include "reference/sortie_p.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/menulighting.h"
#include "ui/keyfilters.h"
#include "ui/listops.h"

#include <QDate>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <cerrno>
#include <sys/stat.h>

namespace reference {

// --- Rules

std::optional<int> debutSerieStandard(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 4)
        return std::nullopt;
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    return t.toInt();
}

QString finSerieSurMesure(int debutStandard)
{
    return debutStandard == 0 ? QString() : QString::number(debutStandard - 1);
}

std::optional<QString> refusSequences(bool numContinue, const QString &seq2, const QString &seq3)
{
    const QString zero = QStringLiteral("0");
    if (!numContinue && (seq2 != zero || seq3 != zero))
        return core::TRAD(QStringLiteral(
            "Les séquences différentiées ne sont applicable qu'en numérotation continue sur l'année"));
    if (seq3 != zero && seq2 == zero)
        return core::TRAD(QStringLiteral("Incohérence dans les séquences de facturation"));
    return std::nullopt;
}

bool rechercheModeleExcelEnErreur(const QString &dossier, const QString &fichier)
{
    const QString d = dossier.trimmed();
    const QString f = fichier.trimmed();
    if (d.isEmpty() || f.isEmpty())
        return false;
    const QString nom = d + f;
    if (nom.contains(QChar(0)))
        return true;
    struct stat st {
    };
    if (::stat(QFile::encodeName(nom).constData(), &st) == 0)
        return false;
    // Only "no such file" is an answer; any other failure (a file used as a folder, a name
    // too long, a folder that cannot be read) means the path cannot be looked up.
    return errno != ENOENT;
}

CompteursAnnees reecrireCompteursAnnees(db::Database &database, int anneeCourante, int debutStandard,
                                        int debutEnregistre)
{
    CompteursAnnees result;
    auto rs = database.openRecordset(QStringLiteral("SELECT TSEQ_Annee FROM TSEQ ORDER BY TSEQ_Annee"), {},
                                     db::OpenMode::ReadOnly);
    if (rs->bof() && rs->eof()) {
        result.tableVide = true;
        return result;
    }
    QStringList later;
    for (; !rs->eof(); rs->moveNext()) {
        const QString annee = rs->text(QStringLiteral("TSEQ_Annee"));
        bool ok = false;
        const int year = annee.trimmed().toInt(&ok);
        if (ok && year > anneeCourante)
            later.append(annee);
    }
    rs.reset();
    // The condition is checked again by the update itself, under the engine's write lock, so a
    // number taken meanwhile by another workstation keeps its row.
    for (const QString &annee : std::as_const(later)) {
        const int n =
            database.execute(QStringLiteral("UPDATE TSEQ SET TSEQ_NumCourAffFAB = 0, TSEQ_NumCourAffSTD = ? "
                                            "WHERE TSEQ_Annee = ? AND COALESCE(TSEQ_NumCourAffFAB, 0) = 0 "
                                            "AND COALESCE(TSEQ_NumCourAffSTD, ?) = ?"),
                             {debutStandard, annee, debutEnregistre, debutEnregistre});
        (n > 0 ? result.reecrites : result.conservees).append(annee);
    }
    return result;
}

// --- The window

namespace {
using forms::named;

forms::TextBox *texte(QWidget *parent, const char *name, const char *field, int maxLength)
{
    auto *box = named<forms::TextBox>(parent, name);
    box->setDataField(QString::fromLatin1(field));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

forms::CheckBox *coche(QWidget *parent, const char *name, const char *field, const char *caption = "")
{
    auto *box = named<forms::CheckBox>(parent, name);
    box->setDataField(QString::fromLatin1(field));
    box->setText(QString::fromUtf8(caption));
    return box;
}

forms::ComboBox *imputation(QWidget *parent, const char *name, const char *field)
{
    auto *combo = named<forms::ComboBox>(parent, name);
    combo->setDataField(QString::fromLatin1(field));
    return combo;
}

QLabel *libelle(QWidget *parent, const char *caption)
{
    return new QLabel(QString::fromUtf8(caption), parent);
}

const QString kProcUpdate = QStringLiteral("Proc. FPARAMG/cmd_update_click");
} // namespace

FPARVSKR::FPARVSKR(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FPARVSKR"));
    setWindowTitle(QStringLiteral("VOLSKAR: Paramètres généraux"));
    setModal(true);
    forms::KeyboardRules::enable(this);

    DBD_PAR = new forms::RecordControl(this);
    DBD_PAR->setObjectName(QStringLiteral("DBD_PAR"));
    DBD_PAR->setRecordSource(QStringLiteral("TPAR"));
    DBD_PAR->setRecordsetType(db::RecordsetType::Table);
    DBD_TTVA = new forms::RecordControl(this);
    DBD_TTVA->setObjectName(QStringLiteral("DBD_TTVA"));
    DBD_TTVA->setRecordSource(QStringLiteral("select * from TTVA order by TTVA_Code;"));
    DBD_TTVA->setReadOnly(true);

    auto *layout = new QGridLayout(this);

    // Labels and obligations of the vehicle and statistics fields of jobs.
    auto *champs = named<QGroupBox>(this, "Frm_Champs");
    champs->setTitle(QStringLiteral("Champs paramétrables"));
    {
        auto *g = new QGridLayout(champs);
        g->addWidget(libelle(champs, "Titre du champ"), 0, 1);
        g->addWidget(libelle(champs, "Oblig."), 0, 2);
        CTX_LiBNatVeh = texte(champs, "CTX_LiBNatVeh", "TPAR_LibNatVeh", 30);
        Chk_NatVehOblig = coche(champs, "Chk_NatVehOblig", "TPAR_NatVehOblig");
        CTX_LibImmatr = texte(champs, "CTX_LibImmatr", "TPAR_LibImmatr", 30);
        Chk_ImmatrOblig = coche(champs, "Chk_ImmatrOblig", "TPAR_ImmatrOblig");
        CTX_LibStat1 = texte(champs, "CTX_LibStat1", "TPAR_LibStat1", 30);
        CHK_Stat1Oblig = coche(champs, "CHK_Stat1Oblig", "TPAR_Stat1Oblig");
        CTX_LibStat2 = texte(champs, "CTX_LibStat2", "TPAR_LibStat2", 30);
        Chk_Stat2Oblig = coche(champs, "Chk_Stat2Oblig", "TPAR_Stat2Oblig");
        CTX_LibStat3 = texte(champs, "CTX_LibStat3", "TPAR_LibStat3", 30);
        Chk_Stat3Oblig = coche(champs, "Chk_Stat3Oblig", "TPAR_Stat3Oblig");
        const struct {
            const char *caption;
            QWidget *label, *oblig;
        } rows[] = {{"Nature véhicule (Marque)", CTX_LiBNatVeh, Chk_NatVehOblig},
                    {"Immatriculation", CTX_LibImmatr, Chk_ImmatrOblig},
                    {"Code stat 1", CTX_LibStat1, CHK_Stat1Oblig},
                    {"Code stat 2", CTX_LibStat2, Chk_Stat2Oblig},
                    {"Code stat 3", CTX_LibStat3, Chk_Stat3Oblig}};
        int r = 1;
        for (const auto &row : rows) {
            g->addWidget(libelle(champs, row.caption), r, 0);
            g->addWidget(row.label, r, 1);
            g->addWidget(row.oblig, r, 2);
            ++r;
        }
    }
    layout->addWidget(champs, 0, 0);

    auto *modes = named<QGroupBox>(this, "Frm_Modes");
    modes->setTitle(QStringLiteral("Modes de gestion"));
    {
        auto *v = new QVBoxLayout(modes);
        Chk_ControlePrefactNeg = coche(modes, "Chk_ControlePrefactNeg", "TPAR_ControleLignePrefactNeg",
                                       "Préfactures - Interdire saisie ligne < 0");
        Chk_ActuVeh = coche(modes, "Chk_ActuVeh", "TPAR_ActuVeh",
                            "Actualisation automatique de la gestion des véhicules");
        Chk_ControleMarge =
            coche(modes, "Chk_ControleMarge", "TPAR_ControleMarge", "Interdire les marges <= 0");
        ChK_PdrSurFact = coche(modes, "ChK_PdrSurFact", "TPAR_PdrSurFact", "Affichage du PDR en facturation");
        CHK_ChoixLotsBL =
            coche(modes, "CHK_ChoixLotsBL", "TPAR_ChoixLotBL", "Choix des lots lors des sorties BL ");
        for (QWidget *w : {static_cast<QWidget *>(Chk_ControlePrefactNeg),
                           static_cast<QWidget *>(Chk_ActuVeh), static_cast<QWidget *>(Chk_ControleMarge),
                           static_cast<QWidget *>(ChK_PdrSurFact), static_cast<QWidget *>(CHK_ChoixLotsBL)})
            v->addWidget(w);
    }
    layout->addWidget(modes, 1, 0);

    auto *monnaie = named<QGroupBox>(this, "Frm_Monetaire");
    monnaie->setTitle(QStringLiteral("Paramètres monétaires et financiers"));
    {
        auto *g = new QGridLayout(monnaie);
        CTX_PAR_LIBDEV1 = texte(monnaie, "CTX_PAR_LIBDEV1", "TPAR_LIBDEV1", 10);
        CTX_PAR_LIBDEV2 = texte(monnaie, "CTX_PAR_LIBDEV2", "TPAR_LIBDEV2", 10);
        CTX_PAR_COEFFDEV = texte(monnaie, "CTX_PAR_COEFFDEV", "TPAR_COEFFDEV", 20);
        CTX_CoefFRGAff = texte(monnaie, "CTX_CoefFRGAff", "TPAR_CoefFRGAff", 20);
        CTX_MtFraisFac = texte(monnaie, "CTX_MtFraisFac", "TPAR_MtFraisFac", 20);
        CTX_SeuilFraisFac = texte(monnaie, "CTX_SeuilFraisFac", "TPAR_SeuilFraisFac", 20);
        CTX_SeqFac2 = texte(monnaie, "CTX_SeqFac2", "TPAR_SeqFac2", 5);
        CTX_SeqFac3 = texte(monnaie, "CTX_SeqFac3", "TPAR_SeqFac3", 5);
        const struct {
            const char *caption;
            QWidget *box;
        } rows[] = {{"Libellé monnaie principale", CTX_PAR_LIBDEV1},
                    {"Libellé monnaie secondaire ", CTX_PAR_LIBDEV2},
                    {"Coefficient de conversion (principale / secondaire )", CTX_PAR_COEFFDEV},
                    {"% frais généraux sur achats directs 'affaires'", CTX_CoefFRGAff},
                    {"Montant frais fact. HT", CTX_MtFraisFac},
                    {"Seuil de facturation clients sans frais (HT)", CTX_SeuilFraisFac}};
        int r = 0;
        for (const auto &row : rows) {
            g->addWidget(libelle(monnaie, row.caption), r, 0);
            g->addWidget(row.box, r, 1);
            ++r;
        }
        auto *seq = named<QGroupBox>(monnaie, "Frm_Sequences");
        seq->setTitle(QStringLiteral("Séquences particulières de n° de facture"));
        auto *s = new QGridLayout(seq);
        s->addWidget(libelle(seq, "Séq. 2 à partir de "), 0, 0);
        s->addWidget(CTX_SeqFac2, 0, 1);
        s->addWidget(libelle(seq, "Séq. 3 à partir de "), 1, 0);
        s->addWidget(CTX_SeqFac3, 1, 1);
        g->addWidget(seq, r, 0, 1, 2);
    }
    layout->addWidget(monnaie, 0, 1, 2, 1);

    auto *comptes = named<QGroupBox>(this, "Frm_Comptables");
    comptes->setTitle(QStringLiteral("Paramètres comptables"));
    {
        auto *g = new QGridLayout(comptes);
        DBC_TTVA = named<forms::MultiColumnCombo>(comptes, "DBC_TTVA");
        DBC_TTVA->setDataField(QStringLiteral("TPAR_CODTVA"));
        DBC_TTVA->setColumnCount(2);
        DBC_TTVA->setColumnHeaders({QStringLiteral("Code"), QStringLiteral("Taux")});
        DBC_TTVA->setEditColumn(0);
        BXC_Imput = imputation(comptes, "BXC_Imput", "TPAR_IMPUTCLI");
        BXC_IMPESC = imputation(comptes, "BXC_IMPESC", "TPAR_IMPUTESC");
        BXC_IMPPORT = imputation(comptes, "BXC_IMPPORT", "TPAR_IMPUTPORT");
        BXC_IMPFraisFac = imputation(comptes, "BXC_IMPFraisFac", "TPAR_IMPUTFraisFac");
        BXC_ImputMO = imputation(comptes, "BXC_ImputMO", "TPAR_IMPUTDEFMO");
        BXC_IMPACOMPTE = imputation(comptes, "BXC_IMPACOMPTE", "TPAR_IMPUTACOMPTE");
        const struct {
            const char *caption;
            QWidget *box;
        } rows[] = {{"Taux de TVA par défaut", DBC_TTVA},
                    {"Imputation par défaut des produits", BXC_Imput},
                    {"Imputation par défaut de l'escompte", BXC_IMPESC},
                    {"Imputation par défaut du port", BXC_IMPPORT},
                    {"Imputation par défaut des frais de fact.", BXC_IMPFraisFac},
                    {"Imputation par défaut de la main d'oeuvre", BXC_ImputMO},
                    {"Imputation par défaut Factures d'acompte", BXC_IMPACOMPTE}};
        int r = 0;
        for (const auto &row : rows) {
            g->addWidget(libelle(comptes, row.caption), r, 0);
            g->addWidget(row.box, r, 1);
            ++r;
        }
    }
    layout->addWidget(comptes, 2, 0);

    auto *numeros = named<QGroupBox>(this, "Frm_Numerotation");
    numeros->setTitle(QStringLiteral("Numérotation des affaires"));
    {
        auto *g = new QGridLayout(numeros);
        CTX_FinSPE = named<QLineEdit>(numeros, "CTX_FinSPE");
        CTX_FinSPE->setReadOnly(true);
        CTX_FinSPE->setMaxLength(4);
        CTX_FinSPE->setFocusPolicy(Qt::NoFocus);
        forms::setForeColor(CTX_FinSPE, Qt::red);
        CTX_DebSTD = texte(numeros, "CTX_DebSTD", "TPAR_NumMinAffSTD", 4);
        HScroll1 = named<QScrollBar>(numeros, "HScroll1");
        HScroll1->setOrientation(Qt::Horizontal);
        HScroll1->setRange(0, 9999);
        HScroll1->setSingleStep(1);
        HScroll1->setPageStep(100);
        g->addWidget(libelle(numeros, "Série de numérotation des affaires sur-mesure"), 0, 0);
        g->addWidget(libelle(numeros, "0  --->"), 0, 1);
        g->addWidget(CTX_FinSPE, 0, 2);
        g->addWidget(libelle(numeros, "Série de numérotation des affaires standard"), 1, 0);
        g->addWidget(CTX_DebSTD, 1, 1);
        g->addWidget(libelle(numeros, "--> 9999"), 1, 2);
        g->addWidget(HScroll1, 2, 0, 1, 3);
    }
    layout->addWidget(numeros, 2, 1);

    auto *excel = named<QGroupBox>(this, "Frm_Excel");
    {
        auto *g = new QGridLayout(excel);
        CTX_NOMFICH_EXCEL = texte(excel, "CTX_NOMFICH_EXCEL", "TPAR_NOMFICH_EXCEL", 15);
        // The folder takes the whole length of its column: a real template folder is long.
        CTX_PATH_EXCEL = texte(excel, "CTX_PATH_EXCEL", "TPAR_PATH_EXCEL", 255);
        g->addWidget(libelle(excel, "Noms des fichiers modèles Excel "), 0, 0);
        g->addWidget(CTX_NOMFICH_EXCEL, 0, 1);
        g->addWidget(libelle(excel, "Chemin"), 1, 0);
        g->addWidget(CTX_PATH_EXCEL, 1, 1);
    }
    layout->addWidget(excel, 3, 0, 1, 2);

    auto *bar = named<forms::PictureBox>(this, "Frm_Boutons");
    {
        auto *h = new QHBoxLayout(bar);
        Cmd_Update = named<QPushButton>(bar, "Cmd_Update");
        Cmd_Update->setText(QStringLiteral("&Enreg."));
        Cmd_Update->setToolTip(QStringLiteral("Enregistrer la saisie (F10)"));
        Cmd_Annul = named<QPushButton>(bar, "Cmd_Annul");
        Cmd_Annul->setText(QStringLiteral("A&nnul"));
        Cmd_Annul->setToolTip(QStringLiteral("Annuler les modifications"));
        Cmd_Quitter = named<QPushButton>(bar, "Cmd_Quitter");
        Cmd_Quitter->setText(QStringLiteral("&Quit"));
        h->addStretch();
        for (QPushButton *b : {Cmd_Update, Cmd_Annul, Cmd_Quitter}) {
            b->setAutoDefault(false);
            h->addWidget(b);
        }
    }
    layout->addWidget(bar, 4, 0, 1, 2);

    for (forms::BoundField *f : std::initializer_list<forms::BoundField *>{CTX_LiBNatVeh,
                                                                           Chk_NatVehOblig,
                                                                           CTX_LibImmatr,
                                                                           Chk_ImmatrOblig,
                                                                           CTX_LibStat1,
                                                                           CHK_Stat1Oblig,
                                                                           CTX_LibStat2,
                                                                           Chk_Stat2Oblig,
                                                                           CTX_LibStat3,
                                                                           Chk_Stat3Oblig,
                                                                           Chk_ControlePrefactNeg,
                                                                           Chk_ActuVeh,
                                                                           Chk_ControleMarge,
                                                                           ChK_PdrSurFact,
                                                                           CHK_ChoixLotsBL,
                                                                           CTX_PAR_LIBDEV1,
                                                                           CTX_PAR_LIBDEV2,
                                                                           CTX_PAR_COEFFDEV,
                                                                           CTX_CoefFRGAff,
                                                                           CTX_MtFraisFac,
                                                                           CTX_SeuilFraisFac,
                                                                           CTX_SeqFac2,
                                                                           CTX_SeqFac3,
                                                                           DBC_TTVA,
                                                                           BXC_Imput,
                                                                           BXC_IMPESC,
                                                                           BXC_IMPPORT,
                                                                           BXC_IMPFraisFac,
                                                                           BXC_ImputMO,
                                                                           BXC_IMPACOMPTE,
                                                                           CTX_DebSTD,
                                                                           CTX_NOMFICH_EXCEL,
                                                                           CTX_PATH_EXCEL})
        f->setDataSource(DBD_PAR);

    // Entry rules.
    ui::installNumberField(CTX_SeqFac2, 0);
    ui::installNumberField(CTX_SeqFac3, 0);
    for (QLineEdit *montant : {CTX_PAR_COEFFDEV, CTX_CoefFRGAff, CTX_MtFraisFac, CTX_SeuilFraisFac})
        ui::installNumberField(montant);
    for (QLineEdit *box : {CTX_CoefFRGAff, CTX_PAR_COEFFDEV, CTX_PAR_LIBDEV1, CTX_PAR_LIBDEV2,
                           CTX_NOMFICH_EXCEL, CTX_PATH_EXCEL})
        ui::installSelectOnEntry(box);
    for (forms::TextBox *box : {CTX_CoefFRGAff, CTX_PAR_COEFFDEV, CTX_MtFraisFac, CTX_SeuilFraisFac})
        surSortie(box, [this, box] { zeroSiVide(box); });
    surSortie(CTX_DebSTD, [this] { debutValide(); });
    connect(CTX_DebSTD, &QLineEdit::textChanged, this, &FPARVSKR::CTX_DebSTD_Change);
    connect(HScroll1, &QScrollBar::valueChanged, this, &FPARVSKR::HScroll1_Change);
    connecterModifications();

    connect(Cmd_Update, &QPushButton::clicked, this, [this] { Cmd_Update_Click(); });
    connect(Cmd_Annul, &QPushButton::clicked, this, &FPARVSKR::Cmd_Annul_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FPARVSKR::Cmd_Quitter_Click);
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        if (Cmd_Update->isVisible() && Cmd_Update->isEnabled())
            Cmd_Update_Click();
    });
}

FPARVSKR::~FPARVSKR() = default;

// Every edit of a bound control by the user leaves the window modified: Quit is refused until
// the edit is saved or cancelled. A combo counts when the chosen value differs from the record.
void FPARVSKR::connecterModifications()
{
    const auto modifie = [this] { Saisie_Modifiee = true; };
    for (forms::TextBox *box : findChildren<forms::TextBox *>())
        if (box != CTX_DebSTD)
            connect(box, &QLineEdit::textEdited, this, modifie);
    for (forms::CheckBox *box : findChildren<forms::CheckBox *>())
        connect(box, &QCheckBox::clicked, this, modifie);
    const auto comboModifie = [this](QComboBox *combo, forms::BoundField *field) {
        connect(combo, &QComboBox::activated, this, [this, combo, field] {
            const QVariant stored = DBD_PAR->value(field->dataField());
            if (combo->currentText().compare(stored.toString(), Qt::CaseInsensitive) != 0)
                Saisie_Modifiee = true;
        });
    };
    for (forms::ComboBox *combo : findChildren<forms::ComboBox *>())
        comboModifie(combo, combo);
    comboModifie(DBC_TTVA, DBC_TTVA);
}

void FPARVSKR::Form_Load()
{
    core::Context &c = core::ctx();
    ui::Centrer_Sous_Bandeau(this);
    try {
        ui::Init_Data_Form(this, c.Db_Appli.get());
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FPARAMG/form_load"), core::currentErrorInfo()));
    }
    setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
    for (forms::ComboBox *combo :
         {BXC_Imput, BXC_ImputMO, BXC_IMPPORT, BXC_IMPESC, BXC_IMPFraisFac, BXC_IMPACOMPTE})
        init_combo(combo, c.Tab_TIMP_Code);
    try {
        // The VAT list first, so that the record's code finds its row.
        DBD_TTVA->refresh();
        if (db::Recordset *rs = DBD_TTVA->recordset())
            DBC_TTVA->fill(*rs, {QStringLiteral("TTVA_Code"), QStringLiteral("TTVA_Taux")});
        DBD_PAR->refresh();
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FPARAMG/form_load"), core::currentErrorInfo()));
    }
    try {
        core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_PARAMG"));
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FPARAMG/form_load"), core::currentErrorInfo()));
    }
    for (QPushButton *b : {Cmd_Quitter, Cmd_Annul}) {
        b->setVisible(true);
        b->setEnabled(true);
    }
    ui::Aspect_Plat(this);
    ui::placerDialogueListe(this);
    Saisie_Modifiee = false; // the record shown is the stored one
    m_loaded = true;
}

void FPARVSKR::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A modal window is activated once, when it comes up: coming back from its own message
    // boxes (or from another program) is no new activation and leaves the entry as it is.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded && !m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void FPARVSKR::hideEvent(QHideEvent *event)
{
    m_activated = false;
    QDialog::hideEvent(event);
}

void FPARVSKR::Form_Activate()
{
    try {
        if (DBD_PAR->hasRecord() && DBD_PAR->value(QStringLiteral("TPAR_NumMinAffSTD")).isNull())
            CTX_DebSTD->setText(QStringLiteral("5000")); // the next save stores it
        CTX_DebSTD_Change();
        Saisie_Modifiee = false;
        forms::setScreenPointer(0);
        ui::Activation_Form(this, core::ctx().Rep_Appli + core::ctx().Nom_Appli);
        ui::Couleurs_Boutons(this);
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FPARAMG/form_activate"), core::currentErrorInfo()));
    }
}

void FPARVSKR::CTX_DebSTD_Change()
{
    Saisie_Modifiee = true;
    if (CTX_DebSTD->text().isEmpty()) {
        CTX_DebSTD->setText(QStringLiteral("0")); // runs this again
        return;
    }
    // A text that is no whole number from 0 to 9999 leaves the series and the bar as they are;
    // it is refused when the box is left.
    const std::optional<int> v = debutSerieStandard(CTX_DebSTD->text());
    if (!v)
        return;
    CTX_FinSPE->setText(finSerieSurMesure(*v));
    if (HScroll1->value() != *v) {
        const QSignalBlocker block(HScroll1);
        HScroll1->setValue(*v);
    }
}

void FPARVSKR::HScroll1_Change()
{
    CTX_DebSTD->setText(QString::number(HScroll1->value()));
}

void FPARVSKR::zeroSiVide(forms::TextBox *box)
{
    if (box->text().isEmpty())
        box->setText(QStringLiteral("0"));
}

bool FPARVSKR::debutValide()
{
    if (debutSerieStandard(CTX_DebSTD->text()))
        return true;
    forms::messageBox(core::TRAD(
        QStringLiteral("Le premier numéro des affaires standard doit être un nombre entier de 0 à 9999.")));
    focusDiffere(CTX_DebSTD);
    return false;
}

bool FPARVSKR::Cmd_Update_Click()
{
    core::Context &c = core::ctx();
    if (!core::Ecriture_Autorisee(this))
        return false;
    if (!debutValide())
        return false;
    try {
        // The sequences, the Excel template, the question; nothing written yet.
        for (forms::TextBox *box : {CTX_SeqFac2, CTX_SeqFac3})
            if (box->text().isEmpty())
                box->setText(QStringLiteral("0"));
        const bool numContinue = DBD_PAR->value(QStringLiteral("TPAR_NumContinue")).toBool();
        if (const auto refus = refusSequences(numContinue, CTX_SeqFac2->text(), CTX_SeqFac3->text())) {
            forms::messageBox(*refus);
            return false;
        }
        if (rechercheModeleExcelEnErreur(CTX_PATH_EXCEL->text(), CTX_NOMFICH_EXCEL->text())) {
            forms::messageBox(
                kProcUpdate + QStringLiteral(" : ") +
                core::TRAD(QStringLiteral("Paramètres EXCEL - Chemin introuvable ou incorrect")));
            return false;
        }
        if (forms::messageBox(core::TRAD(QStringLiteral("Confirmer l'enregistrement des paramètres")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return false;
    } catch (const std::exception &) {
        core::showTrap(core::trapText(kProcUpdate, core::currentErrorInfo()));
        return false;
    }

    // One transaction: the later years' counters and the record land together.
    CompteursAnnees compteurs;
    bool ecrit = false;
    try {
        db::Database &d = *c.Db_Appli;
        const int debut = *debutSerieStandard(CTX_DebSTD->text());
        const QVariant enregistre = DBD_PAR->value(QStringLiteral("TPAR_NumMinAffSTD"));
        db::Transaction t(d);
        compteurs = reecrireCompteursAnnees(d, QDate::currentDate().year(), debut,
                                            enregistre.isNull() ? 5000 : enregistre.toInt());
        DBD_PAR->update();
        t.commit();
        ecrit = true;
    } catch (const std::exception &) {
        // Rolled back: the record keeps what was typed, the window stays modified.
        if (db::Recordset *rs = DBD_PAR->recordset(); rs && rs->editMode() != db::EditMode::None)
            rs->cancelUpdate();
        core::showTrap(core::trapText(kProcUpdate, core::currentErrorInfo()));
    }
    if (compteurs.tableVide) {
        forms::beep();
        forms::messageBox(core::TRAD(QStringLiteral("La table des n° de séquence est vide.")));
    }
    if (!ecrit)
        return false;
    if (!compteurs.conservees.isEmpty())
        forms::messageBox(
            core::TRAD(QStringLiteral("Numéros déjà attribués : compteurs conservés pour les années ")) +
            compteurs.conservees.join(QStringLiteral(", ")));

    // The general parameters taken again from the saved record.
    c.ParamG_LIBDEV1 = DBD_PAR->value(QStringLiteral("TPAR_LIBDEV1")).toString();
    c.ParamG_LIBDEV2 = DBD_PAR->value(QStringLiteral("TPAR_LIBDEV2")).toString();
    c.ParamG_COEFFDEV = DBD_PAR->value(QStringLiteral("TPAR_COEFFDEV")).toDouble();
    c.ParamG_ChoixLotBL = DBD_PAR->value(QStringLiteral("TPAR_ChoixLotBL")).toBool();
    DBC_TTVA->setFocus();
    Saisie_Modifiee = false;
    core::init_paramg();
    return true;
}

void FPARVSKR::Cmd_Annul_Click()
{
    try {
        DBD_PAR->cancelUpdate(); // the stored record shown again
        CTX_DebSTD_Change();
        Saisie_Modifiee = false;
        Cmd_Quitter->setFocus();
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FPARAMG/cmd_annul"), core::currentErrorInfo()));
    }
}

void FPARVSKR::Cmd_Quitter_Click()
{
    if (Saisie_Modifiee) {
        forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
        return;
    }
    ui::Liberer_Combos(this);
    QDialog::accept();
}

void FPARVSKR::reject()
{
    Cmd_Quitter_Click();
}

} // namespace reference
