#include "reports/fimptrav.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/twips.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/macros.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "reports/fichesatelier.h"
#include "stock/ouvrestock.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/menulighting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using forms::named;

namespace reports {

namespace {

const QString kListe = QStringLiteral("SELECT TAFF_NumAff, TAFF_CodCli, TAFF_CM, TAFF_DatCrea, TAFF_LibOpe "
                                      "FROM TAFF ORDER BY TAFF_DatCrea DESC");

// The combos' columns: header and width in twips.
struct Colonne {
    const char *header;
    int width;
};
const Colonne colonnes[] = {
    {"Affaire", 800}, {"Client", 1100}, {"Contre marque", 1600}, {"Créée le", 1000}, {"Opération", 3200},
};

forms::CheckBox *coche(QWidget *parent, const char *name, const QString &texte, bool cochee)
{
    auto *c = named<forms::CheckBox>(parent, QString::fromLatin1(name));
    c->setText(texte);
    c->setChecked(cochee);
    return c;
}

} // namespace

FIMPTRAV::FIMPTRAV(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FIMPTRAV"));
    setWindowTitle(QStringLiteral("VOLSKAR: Edition des fiches d'atelier"));
    DBD_AFF = new forms::RecordControl(this);
    DBD_AFF->setObjectName(QStringLiteral("DBD_AFF"));
    DBD_AFF->setReadOnly(true);

    auto *principal = new QVBoxLayout(this);
    FRM_ChoixAff = new QFrame(this);
    FRM_ChoixAff->setObjectName(QStringLiteral("FRM_ChoixAff"));
    FRM_ChoixAff->setFrameShape(QFrame::StyledPanel);
    auto *grille = new QGridLayout(FRM_ChoixAff);
    CTL_NumAff0 = new QLabel(QStringLiteral("Affaires n°"), FRM_ChoixAff);
    CTL_NumAff0->setObjectName(QStringLiteral("CTL_NumAff0"));
    CTL_Numaff1 = new QLabel(QStringLiteral("à"), FRM_ChoixAff);
    CTL_Numaff1->setObjectName(QStringLiteral("CTL_Numaff1"));
    QStringList entetes;
    for (const Colonne &col : colonnes)
        entetes.append(QString::fromUtf8(col.header));
    for (int i = 0; i < 2; ++i) {
        auto *combo = new forms::MultiColumnCombo(FRM_ChoixAff);
        combo->setObjectName(QStringLiteral("DBC_NumAff"));
        combo->setProperty("Index", i);
        combo->setEditable(true);
        combo->setColumnCount(int(std::size(colonnes)));
        combo->setColumnHeaders(entetes);
        for (int c = 0; c < int(std::size(colonnes)); ++c)
            combo->setColumnWidthTwips(c, colonnes[c].width);
        combo->setEditColumn(0);
        combo->setMinimumWidth(desktop::toPixelsX(1800));
        forms::setEnterMovesFocus(combo, true);
        combo->installEventFilter(this);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        m_combos.append(combo);
    }
    CTL_NumAff0->setBuddy(m_combos.at(0));
    CTL_Numaff1->setBuddy(m_combos.at(1));
    grille->addWidget(CTL_NumAff0, 0, 0);
    grille->addWidget(m_combos.at(0), 0, 1);
    grille->addWidget(CTL_Numaff1, 0, 2);
    grille->addWidget(m_combos.at(1), 0, 3);
    principal->addWidget(FRM_ChoixAff);

    CHK_Multi =
        coche(this, "CHK_Multi",
              QStringLiteral("Imprimer 1 document par véhicule pour les affaires multi-véhicules"), false);
    principal->addWidget(CHK_Multi);
    Label1 = new QLabel(QStringLiteral("  Options:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    principal->addWidget(Label1);
    Chk_Pieces = coche(this, "Chk_Pieces", QStringLiteral("Imprimer la liste des &pièces"), true);
    Chk_DistSS = coche(this, "Chk_DistSS", QStringLiteral("Distinguer les &sous ensembles"), true);
    Chk_temps = coche(this, "Chk_temps", QStringLiteral("Imprimer les &temps prévus"), true);
    CHK_User = coche(this, "CHK_User", QStringLiteral("Imprimer les &champs libres l'affaire"), true);
    CHK_Detail = coche(this, "CHK_Detail", QStringLiteral("Imprimer l'&objet détaillé de l'affaire"), true);
    for (forms::CheckBox *c : {Chk_Pieces, Chk_DistSS, Chk_temps, CHK_User, CHK_Detail}) {
        auto *ligne = new QHBoxLayout;
        ligne->addSpacing(24);
        ligne->addWidget(c);
        ligne->addStretch();
        principal->addLayout(ligne);
    }
    principal->addStretch();

    auto *boutons = new QHBoxLayout;
    const char *legendes[] = {"&Aperçu", "&Impr", "I&mpr/chx"};
    const char *bulles[] = {"Aperçu", "Impression par défaut", "Impression avec choix"};
    for (int i = 0; i < 3; ++i) {
        QPushButton *b = forms::namedButton(this, "Cmd_Imprimer", legendes[i], bulles[i]);
        b->setProperty("Index", i);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
        boutons->addWidget(b);
        m_imprimer.append(b);
    }
    boutons->addStretch();
    boutons->addWidget(office::creerBoiteMacro(this));
    TLB_MACRO = findChild<QAbstractButton *>(QStringLiteral("TLB_MACRO"));
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", "&Quit");
    Cmd_Quitter->setAutoDefault(false);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FIMPTRAV::Cmd_Quitter_Click);
    boutons->addWidget(Cmd_Quitter);
    principal->addLayout(boutons);

    QWidget *ordre[] = {m_combos.at(0),   m_combos.at(1),   CHK_Multi,        Chk_Pieces,
                        Chk_DistSS,       Chk_temps,        CHK_User,         CHK_Detail,
                        m_imprimer.at(0), m_imprimer.at(1), m_imprimer.at(2), Cmd_Quitter};
    for (std::size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);
    connect(DBD_AFF, &forms::RecordControl::refreshed, this, &FIMPTRAV::remplirListes);
}

QString FIMPTRAV::tag() const
{
    return property("Tag").toString();
}

void FIMPTRAV::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        ui::Init_Data_Form(this, c.Rep_Appli + c.Nom_Appli);
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        DBD_AFF->setRecordSource(kListe);
        DBD_AFF->refresh();
        // The window prints only; the rights of its menu item still hide what they hide.
        core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_ATELDET"));
        ui::Aspect_Plat(this);
        adjustSize();
        resize(std::max(width(), desktop::toPixelsX(8400)), height());
        ui::Centrer_Sous_Bandeau(this);
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FIMPTRAV/form_load"), core::currentErrorInfo()));
    }
}

void FIMPTRAV::remplirListes()
{
    QList<QStringList> lignes;
    if (db::Recordset *rs = DBD_AFF->recordset()) {
        const int date = 3;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QStringList cellules;
            for (int i = 0; i < int(std::size(colonnes)); ++i) {
                const QVariant v = rs->value(i);
                cellules.append(v.isNull()  ? QString()
                                : i == date ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                            : v.toString());
            }
            lignes.append(cellules);
        }
    }
    for (forms::MultiColumnCombo *combo : std::as_const(m_combos)) {
        const QString montre = combo->currentText();
        combo->clearRows();
        combo->addRows(lignes);
        combo->setCurrentIndex(-1);
        combo->setEditText(montre);
    }
}

void FIMPTRAV::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FIMPTRAV::Form_Activate()
{
    try {
        if (!m_occupe)
            forms::setScreenPointer(0);
        for (forms::MultiColumnCombo *combo : std::as_const(m_combos))
            combo->setEnabled(true);
        const QString numAff = tag();
        if (!numAff.isEmpty()) {
            for (forms::MultiColumnCombo *combo : std::as_const(m_combos)) {
                combo->setCurrentIndex(-1);
                combo->setEditText(numAff);
            }
            m_combos.at(0)->setEnabled(false);
            CTL_Numaff1->hide();
            FRM_ChoixAff->hide();
        }
        ui::Activation_Form(this, core::ctx().Rep_Appli + core::ctx().Nom_Appli);
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FIMPTRAV/form_activate"), core::currentErrorInfo()));
    }
}

void FIMPTRAV::Cmd_Imprimer_Click(int index)
{
    if (m_occupe) {
        forms::beep();
        return;
    }
    forms::MultiColumnCombo *premiere = m_combos.at(0);
    if (premiere->currentText().isEmpty()) {
        forms::beep();
        premiere->setFocus();
        return;
    }
    core::Context &c = core::ctx();
    m_occupe = true;
    const auto fin = [this] {
        m_occupe = false;
        forms::setScreenPointer(0);
    };
    try {
        if (!c.Rep_Stock.isEmpty())
            stock::ouvre_stock();
        SourcesFichesAtelier s;
        s.appli = c.Db_Appli.get();
        s.local = c.Db_Loc.get();
        s.stock = c.Rep_Stock.isEmpty() ? nullptr : c.Db_Stock.get();
        s.planning = c.Rep_Planning.isEmpty() ? nullptr : c.Db_Planning.get();
        s.multiSites = c.MultiSites;
        OptionsFichesAtelier o;
        o.premiere = premiere->currentText();
        o.derniere = m_combos.at(1)->currentText();
        o.multi = CHK_Multi->isChecked();
        o.pieces = Chk_Pieces->isChecked();
        o.distinguerSS = Chk_DistSS->isChecked();
        forms::setScreenPointer(11);
        if (Remplir_TMP_FTRAV(s, o) == 0) {
            fin();
            forms::beep();
            forms::messageBox(core::TRAD(QStringLiteral("Sélection incorrecte...")));
            premiere->setFocus();
            return;
        }
        const QString fichier =
            office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMPFTRAV"));
        if (fichier.isEmpty()) {
            fin();
            return;
        }
        FormulesFichesAtelier f;
        f.detail = CHK_Detail->isChecked();
        f.temps = Chk_temps->isChecked();
        f.champsLibres = CHK_User->isChecked();
        Requete_Fiches_Atelier(office::requete(), fichier, f, Libelles_Champs_Libres(*c.Db_Appli), index);
        forms::setScreenPointer(0);
        office::Afficher_F_RPT(this);
        fin();
    } catch (const std::exception &) {
        // The print stops there: nothing is previewed or printed with lines missing.
        fin();
        core::showTrap(core::trapText(core::TRAD(QStringLiteral("Proc. FIMPTRAV/cmd_imprimer_click")),
                                      core::currentErrorInfo()));
    }
}

void FIMPTRAV::Cmd_Quitter_Click()
{
    close();
}

void FIMPTRAV::closeEvent(QCloseEvent *event)
{
    // The print ends before the window goes.
    if (m_occupe) {
        event->ignore();
        return;
    }
    if (!m_dechargee) {
        m_dechargee = true;
        try {
            ui::Liberer_Combos(this);
        } catch (const std::exception &) {
            core::showTrap(
                core::trapText(QStringLiteral("Proc. FIMPTRAV/form_unload"), core::currentErrorInfo()));
        }
    }
    event->accept();
}

bool FIMPTRAV::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in a combo closes its list and goes no further (the window stays).
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        for (forms::MultiColumnCombo *combo : std::as_const(m_combos)) {
            if (watched == combo || watched == combo->lineEdit()) {
                combo->hidePopup();
                return true;
            }
        }
    }
    return forms::Form::eventFilter(watched, event);
}

void ouvrirFIMPTRAV(const QString &numAff)
{
    // As the band refuses the item to a profile that may not see it, so does the job window.
    if (core::accesMenu(QStringLiteral("M_ATELDET")) == core::Acces_Invisible)
        return;
    auto *window = new FIMPTRAV;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    if (!numAff.isEmpty())
        window->setProperty("Tag", numAff);
    window->Form_Load();
    window->show();
}

} // namespace reports
