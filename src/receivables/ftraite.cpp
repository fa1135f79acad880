#include "receivables/ftraite.h"

#include "receivables/traites.h"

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
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/apercugrille.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/macros.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/menulighting.h"
#include "ui/windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace receivables {

namespace {

// The combos' columns: header, width in twips.
struct Colonne {
    const char *entete;
    int largeur;
};
const Colonne kColonnesFactures[] = {{"Facture N°", 1500}, {"Date", 1400}, {"Client", 1200}};
const Colonne kColonnesClients[] = {{"Code", 1200}, {"Raison sociale", 3000}};

// The list's columns: header, width in twips. Invoice numbers and dates show whole.
const Colonne kColonnesLCR[] = {{"Client", 1100}, {"", 2100},         {"Facture", 1400}, {"du", 1250},
                                {"IBAN", 3300},   {"Echéance", 1250}, {"Montant", 1300}, {"Banque", 1700}};

QString texteCellule(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return v.toString();
}

forms::MultiColumnCombo *nouveauCombo(QWidget *parent, const char *nom, int index, const Colonne *colonnes,
                                      int nombre)
{
    auto *combo = new forms::MultiColumnCombo(parent);
    combo->setObjectName(QString::fromLatin1(nom));
    if (index >= 0)
        combo->setProperty("Index", index);
    combo->setEditable(true);
    combo->setColumnCount(nombre);
    QStringList entetes;
    for (int i = 0; i < nombre; ++i) {
        entetes.append(QString::fromUtf8(colonnes[i].entete));
        combo->setColumnWidthTwips(i, colonnes[i].largeur);
    }
    combo->setColumnHeaders(entetes);
    combo->setEditColumn(0);
    return combo;
}

QLabel *etiquette(QWidget *parent, const char *nom, int index, const char *texte)
{
    auto *l = new QLabel(QString::fromUtf8(texte), parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setProperty("Index", index);
    return l;
}

forms::DateField *champ(QWidget *parent, const char *nom, int index)
{
    auto *d = new forms::DateField(parent);
    d->setObjectName(QString::fromLatin1(nom));
    d->setProperty("Index", index);
    d->setMaxLength(10);
    return d;
}

QPushButton *calendrier(QWidget *parent, const char *nom)
{
    QPushButton *b = forms::namedButton(parent, nom, "...", "Appel calendrier");
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

forms::PictureBox *barre(QWidget *parent, const char *nom)
{
    auto *p = new forms::PictureBox(parent);
    p->setObjectName(QString::fromLatin1(nom));
    auto *h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    return p;
}

QPushButton *bouton(forms::PictureBox *p, const char *nom, const char *texte, const char *bulle)
{
    QPushButton *b = forms::namedButton(p, nom, texte, bulle);
    b->setAutoDefault(false);
    p->layout()->addWidget(b);
    return b;
}

void piege(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FTRAITE/") + QLatin1String(procedure),
                                  core::currentErrorInfo()));
}

} // namespace

FTRAITE::FTRAITE(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FTRAITE"));
    setWindowTitle(QStringLiteral("VOLSKAR: Edition des traites"));
    setModal(true);
    DBD_FAC = new forms::RecordControl(this);
    DBD_FAC->setObjectName(QStringLiteral("DBD_FAC"));
    DBD_FAC->setReadOnly(true);
    DBD_TCLI = new forms::RecordControl(this);
    DBD_TCLI->setObjectName(QStringLiteral("DBD_TCLI"));
    DBD_TCLI->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    SHP1_Shape = new QFrame(this);
    SHP1_Shape->setObjectName(QStringLiteral("SHP1_Shape"));
    SHP1_Shape->setFrameShape(QFrame::StyledPanel);
    auto *grille = new QGridLayout(SHP1_Shape);
    layout->addWidget(SHP1_Shape);

    // Per invoice: the range of numbers.
    const char *options[] = {
        "Traites sur &factures : ", "Traites sur &relevé : ", "Liste des LCR magnétiques"};
    for (int i = 0; i < 3; ++i) {
        auto *o = new QRadioButton(QString::fromUtf8(options[i]), SHP1_Shape);
        o->setObjectName(QStringLiteral("BXO_Type"));
        o->setProperty("Index", i);
        o->installEventFilter(this);
        connect(o, &QRadioButton::clicked, this, [this, i] { BXO_Type_Click(i); });
        m_type.append(o);
    }
    grille->addWidget(m_type[0], 0, 0);
    const char *numeros[] = {"n°", "à"};
    for (int i = 0; i < 2; ++i) {
        m_opt1.append(etiquette(SHP1_Shape, "CTL_OPT1", i, numeros[i]));
        m_numFact.append(
            nouveauCombo(SHP1_Shape, "DBC_NumFact", i, kColonnesFactures, int(std::size(kColonnesFactures))));
        grille->addWidget(m_opt1[i], 0, 1 + 3 * i);
        grille->addWidget(m_numFact[i], 0, 2 + 3 * i);
    }

    // On statement: the period and the customer.
    grille->addWidget(m_type[1], 1, 0);
    const char *releve[] = {"du", "au", "Client"};
    for (int i = 0; i < 3; ++i)
        m_opt2.append(etiquette(SHP1_Shape, "CTL_OPT2", i, releve[i]));
    for (int i = 0; i < 2; ++i) {
        m_date.append(champ(SHP1_Shape, "CTX_DATE", i));
        grille->addWidget(m_opt2[i], 1, 1 + 3 * i);
        grille->addWidget(m_date[i], 1, 2 + 3 * i);
    }
    Cmd_Cal_DatDeb = calendrier(SHP1_Shape, "Cmd_Cal_DatDeb");
    Cmd_Cal_DatFin = calendrier(SHP1_Shape, "Cmd_Cal_DatFin");
    grille->addWidget(Cmd_Cal_DatDeb, 1, 3);
    grille->addWidget(Cmd_Cal_DatFin, 1, 6);
    DBC_Client =
        nouveauCombo(SHP1_Shape, "DBC_Client", -1, kColonnesClients, int(std::size(kColonnesClients)));
    grille->addWidget(m_opt2[2], 2, 1);
    grille->addWidget(DBC_Client, 2, 2, 1, 5);

    // The magnetic list: its period, its grid and its buttons.
    grille->addWidget(m_type[2], 3, 0);
    const char *lcr[] = {"sur factures du", "au"};
    for (int i = 0; i < 2; ++i) {
        m_opt3.append(etiquette(SHP1_Shape, "CTL_OPT3", i, lcr[i]));
        m_datLcr.append(champ(SHP1_Shape, "CTX_DATLCR", i));
        grille->addWidget(m_opt3[i], 3, 1 + 3 * i);
        grille->addWidget(m_datLcr[i], 3, 2 + 3 * i);
    }
    Cmd_Cal_DebLCR = calendrier(SHP1_Shape, "Cmd_Cal_DebLCR");
    Cmd_Cal_FinLCR = calendrier(SHP1_Shape, "Cmd_Cal_FinLCR");
    grille->addWidget(Cmd_Cal_DebLCR, 3, 3);
    grille->addWidget(Cmd_Cal_FinLCR, 3, 6);
    Frm_boutons_LCR = barre(SHP1_Shape, "Frm_boutons_LCR");
    Cmd_Lcr = bouton(Frm_boutons_LCR, "Cmd_Lcr", "&Calcul", "Calculer la liste des LCR");
    Cmd_Lcr->installEventFilter(this);
    grille->addWidget(Frm_boutons_LCR, 3, 7);
    grille->setColumnStretch(8, 1);

    DBG_LCR = new forms::SpreadGrid(this);
    DBG_LCR->setObjectName(QStringLiteral("DBG_LCR"));
    DBG_LCR->setMaxCols(int(std::size(kColonnesLCR)));
    DBG_LCR->setMaxRows(0);
    for (int col = 1; col <= DBG_LCR->maxCols(); ++col) {
        DBG_LCR->setHeaderText(col, QString::fromUtf8(kColonnesLCR[col - 1].entete));
        DBG_LCR->setColWidthTwips(col, kColonnesLCR[col - 1].largeur);
        DBG_LCR->setColumnLocked(col, true);
    }
    layout->addWidget(DBG_LCR, 1);

    Chk_avoirs = new QCheckBox(QStringLiteral("Prendre en compte les &avoirs de la période"), this);
    Chk_avoirs->setObjectName(QStringLiteral("Chk_avoirs"));
    CHK_NomSoc = new QCheckBox(QStringLiteral("Editer le &nom de la société"), this);
    CHK_NomSoc->setObjectName(QStringLiteral("CHK_NomSoc"));
    CHK_NomSoc->setChecked(true);
    auto *coches = new QHBoxLayout;
    coches->addWidget(Chk_avoirs);
    coches->addWidget(CHK_NomSoc);
    coches->addStretch();
    layout->addLayout(coches);

    // The button bar under the top shape.
    Frm_Boutons_Barre = new QWidget(this);
    Frm_Boutons_Barre->setObjectName(QStringLiteral("Frm_Boutons_Barre"));
    auto *bas = new QHBoxLayout(Frm_Boutons_Barre);
    bas->setContentsMargins(0, 0, 0, 0);
    Pic_Boutons_3 = barre(Frm_Boutons_Barre, "Pic_Boutons_3");
    const char *legendes[] = {"&Aperçu", "&Impr", "I&mpr/chx"};
    const char *bulles[] = {"Aperçu", "Impression par défaut", "Impression avec choix"};
    for (int i = 0; i < 3; ++i) {
        QPushButton *b = bouton(Pic_Boutons_3, "Cmd_Imprimer", legendes[i], bulles[i]);
        b->setProperty("Index", i);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
        m_imprimer.append(b);
    }
    bas->addWidget(Pic_Boutons_3);
    Pic_boutons_5 = barre(Frm_Boutons_Barre, "Pic_boutons_5");
    Cmd_ImprLcr = bouton(Pic_boutons_5, "Cmd_ImprLcr", "&Impr", "Impression de la liste des LCR");
    bas->addWidget(Pic_boutons_5);
    bas->addStretch();
    bas->addWidget(office::creerBoiteMacro(Frm_Boutons_Barre));
    TLB_MACRO = Frm_Boutons_Barre->findChild<QAbstractButton *>(QStringLiteral("TLB_MACRO"));
    auto *quitter = barre(Frm_Boutons_Barre, "Pic_Boutons_Quitter");
    Cmd_Quitter = bouton(quitter, "Cmd_Quitter", "&Quit", nullptr);
    bas->addWidget(quitter);
    layout->addWidget(Frm_Boutons_Barre);

    connect(Cmd_Lcr, &QPushButton::clicked, this, &FTRAITE::Cmd_Lcr_Click);
    connect(Cmd_ImprLcr, &QPushButton::clicked, this, &FTRAITE::Cmd_ImprLcr_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FTRAITE::Cmd_Quitter_Click);
    connect(Cmd_Cal_DatDeb, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(m_date[0]); });
    connect(Cmd_Cal_DatFin, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(m_date[1]); });
    connect(Cmd_Cal_DebLCR, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(m_datLcr[0]); });
    connect(Cmd_Cal_FinLCR, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(m_datLcr[1]); });

    for (forms::DateField *d : m_date + m_datLcr)
        d->installEventFilter(this);
    for (forms::MultiColumnCombo *c : m_numFact + QList<forms::MultiColumnCombo *>{DBC_Client}) {
        c->installEventFilter(this);
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
    connect(DBD_FAC, &forms::RecordControl::refreshed, this, &FTRAITE::remplirCombos);
    connect(DBD_TCLI, &forms::RecordControl::refreshed, this, &FTRAITE::remplirCombos);

    m_type[0]->setChecked(true);
    BXO_Type_Click(0);
}

FTRAITE::~FTRAITE() = default;

void FTRAITE::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        // Wide enough for the list's columns.
        resize(sizeHint().expandedTo(QSize(desktop::toPixelsX(14400), desktop::toPixelsY(7200))));
        ui::Centrer_Sous_Bandeau(this);
        DBD_FAC->setRecordSource(QStringLiteral("SELECT TFAC_NumFact, TFAC_DatFact, TFAC_CodCli FROM TFAC "
                                                "WHERE UPPER(SUBSTR(TFAC_NumFact, 1, 3)) <> 'PF-' "
                                                "AND TFAC_ModRegl = 'TRT' ORDER BY TFAC_NumFact DESC"));
        DBD_TCLI->setRecordSource(QStringLiteral("SELECT TCLI_Code, TCLI_RS FROM TCLI ORDER BY TCLI_Code"));
        ui::Init_Data_Form(this, c.Rep_Appli + c.Nom_Appli);
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        DBD_FAC->refresh();
        DBD_TCLI->refresh();
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_EDITRAITE"));
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        Cmd_Quitter->parentWidget()->setVisible(true);
        Cmd_Quitter->parentWidget()->setEnabled(true);
    } catch (const std::exception &) {
        piege("form_load");
    }
}

void FTRAITE::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void FTRAITE::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FTRAITE::Form_Activate()
{
    try {
        ui::Activation_Form(this, core::ctx().Nom_Appli);
        ui::Sep_Decimal_Grilles(this);
        forms::setScreenPointer(0);
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } catch (const std::exception &) {
        piege("form_activate");
    }
}

void FTRAITE::remplirCombos()
{
    const auto lire = [](forms::RecordControl *source, const QStringList &champs) {
        std::vector<QVariantList> rows;
        db::Recordset *rs = source->recordset();
        if (!rs)
            return rows;
        QList<int> index;
        for (const QString &c : champs)
            index.append(rs->fieldIndex(c));
        bool fin = false;
        while (!fin) {
            const int depuis = int(rows.size());
            if (!source->readRows(depuis, 500, index, &rows, &fin) || int(rows.size()) == depuis)
                break;
        }
        return rows;
    };
    const auto remplir = [](forms::MultiColumnCombo *combo, const std::vector<QVariantList> &rows) {
        const QString montre = combo->currentText();
        combo->clearRows();
        for (const QVariantList &row : rows) {
            QStringList cellules;
            for (const QVariant &v : row)
                cellules.append(texteCellule(v));
            combo->addRow(cellules);
        }
        combo->setCurrentIndex(-1);
        combo->setEditText(montre);
    };
    if (sender() != DBD_TCLI) {
        const auto factures = lire(DBD_FAC, {QStringLiteral("TFAC_NumFact"), QStringLiteral("TFAC_DatFact"),
                                             QStringLiteral("TFAC_CodCli")});
        for (forms::MultiColumnCombo *combo : m_numFact)
            remplir(combo, factures);
    }
    if (sender() != DBD_FAC)
        remplir(DBC_Client, lire(DBD_TCLI, {QStringLiteral("TCLI_Code"), QStringLiteral("TCLI_RS")}));
}

// --- The choice

int FTRAITE::choix() const
{
    for (int i = 0; i < m_type.size(); ++i)
        if (m_type[i]->isChecked())
            return i;
    return 0;
}

void FTRAITE::BXO_Type_Click(int index)
{
    const bool facture = index == 0, releve = index == 1, lcr = index == 2;
    for (int i = 0; i < 2; ++i) {
        m_numFact[i]->setEnabled(facture);
        m_opt1[i]->setEnabled(facture);
        m_date[i]->setEnabled(releve);
        m_datLcr[i]->setEnabled(lcr);
        m_opt3[i]->setEnabled(lcr);
    }
    DBC_Client->setEnabled(releve);
    for (QLabel *l : m_opt2)
        l->setEnabled(releve);
    Cmd_Cal_DatDeb->setVisible(releve);
    Cmd_Cal_DatFin->setVisible(releve);
    DBG_LCR->setEnabled(lcr);
    Cmd_Lcr->setEnabled(lcr);
    Cmd_Cal_DebLCR->setVisible(lcr);
    Cmd_Cal_FinLCR->setVisible(lcr);
    Pic_boutons_5->setVisible(lcr);
    Pic_Boutons_3->setVisible(!lcr);
    CHK_NomSoc->setEnabled(!lcr);
}

// --- Dates and keys

forms::DateField *FTRAITE::champDate(QObject *watched) const
{
    for (forms::DateField *d : m_date + m_datLcr)
        if (watched == d)
            return d;
    return nullptr;
}

forms::MultiColumnCombo *FTRAITE::comboDe(QObject *watched) const
{
    for (forms::MultiColumnCombo *c : m_numFact + QList<forms::MultiColumnCombo *>{DBC_Client})
        if (watched == c || watched == c->lineEdit())
            return c;
    return nullptr;
}

void FTRAITE::Date_KeyDown(forms::DateField *field, int *keyCode)
{
    if (*keyCode != forms::KeyF4)
        return;
    *keyCode = 0;
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(field);
}

void FTRAITE::Cmd_Cal_Click(forms::DateField *field)
{
    ui::Donner_Focus(field);
    QCoreApplication::processEvents();
    ui::Envoi_Touches(QStringLiteral("{F4}"));
}

void FTRAITE::Date_LostFocus(forms::DateField *field)
{
    const QString t = field->text().trimmed();
    if (t.isEmpty())
        return;
    const QDate d = forms::parseDate(t);
    if (d.isValid()) {
        const QString court = forms::dateText(d);
        if (field->text() != court)
            field->setText(court);
        return;
    }
    if (core::ctx().Calendrier_Actif)
        return;
    forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte.")));
    field->clear();
    ui::Donner_Focus(field);
}

bool FTRAITE::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool entree = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        forms::DateField *date = champDate(watched);
        forms::MultiColumnCombo *combo = comboDe(watched);
        auto *radio = qobject_cast<QRadioButton *>(watched);
        const bool option = radio && m_type.contains(radio);
        if (entree && (option || date || (combo && !combo->view()->isVisible()))) {
            ui::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
        if (k->key() == Qt::Key_Escape && combo == DBC_Client && combo) {
            DBC_Client->hidePopup();
            DBC_Client->setCurrentIndex(-1);
            DBC_Client->setEditText(QString());
            return true;
        }
        if (k->key() == Qt::Key_Escape && combo && combo->view()->isVisible()) {
            combo->hidePopup();
            return true;
        }
        if (date && k->key() == Qt::Key_F4) {
            int code = forms::KeyF4;
            Date_KeyDown(date, &code);
            return true;
        }
    } else if (type == QEvent::FocusIn && watched == Cmd_Lcr) {
        // The button drops its raised look while it has the focus.
        Cmd_Lcr->setFlat(true);
    } else if (type == QEvent::FocusOut) {
        if (watched == Cmd_Lcr)
            Cmd_Lcr->setFlat(false);
        else if (forms::DateField *date = champDate(watched)) {
            // Another window coming up (the message of the check itself) is no leaving of the field.
            const Qt::FocusReason raison = static_cast<QFocusEvent *>(event)->reason();
            if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason)
                Date_LostFocus(date);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- The bill print

void FTRAITE::Cmd_Imprimer_Click(int index)
{
    core::Context &c = core::ctx();
    try {
        CriteresTraites criteres;
        criteres.avoirs = Chk_avoirs->isChecked();
        QString periode, selection;
        if (choix() == 0) {
            criteres.premiere = m_numFact[0]->currentText().trimmed();
            criteres.derniere = m_numFact[1]->currentText().trimmed();
            if (criteres.premiere.isEmpty() || criteres.derniere.isEmpty()) {
                forms::beep();
                ui::Donner_Focus(m_numFact[0]);
                return;
            }
        } else if (choix() == 1) {
            criteres.surReleve = true;
            criteres.debut = forms::parseDate(m_date[0]->text().trimmed());
            criteres.fin = forms::parseDate(m_date[1]->text().trimmed());
            if (!criteres.debut.isValid() || !criteres.fin.isValid()) {
                forms::beep();
                ui::Donner_Focus(m_date[0]);
                return;
            }
            criteres.client = DBC_Client->currentText().trimmed();
            selection = Selection_Releve(m_date[0]->text(), m_date[1]->text());
            periode = Periode_Releve(criteres.debut, criteres.fin);
        } else {
            return;
        }

        int lignes = 0;
        {
            forms::WaitCursor attente;
            lignes = Remplir_TMP_TRAITE(*c.Db_Appli, *c.Db_Loc, criteres);
        }
        if (lignes == 0) {
            forms::messageBox(core::TRAD(QStringLiteral("Sélection vide.")));
            return;
        }
        const QString fichier = office::Choix_Modele_Rpt(office::dossierModelesRpt(),
                                                         criteres.surReleve ? QStringLiteral("IMPTRTRL")
                                                                            : QStringLiteral("IMPTRAIT"));
        if (fichier.isEmpty())
            return;
        remplirRequeteTraites(office::requete(), fichier, c.Db_Loc->folder() + c.Db_Loc->fileName(),
                              criteres.surReleve, CHK_NomSoc->isChecked(), periode, selection, index);
        office::Afficher_F_RPT(this);
    } catch (const std::exception &) {
        piege("Cmd_Imprimer_click");
    }
    Form_Activate();
}

// --- The magnetic list

void FTRAITE::Cmd_Lcr_Click()
{
    core::Context &c = core::ctx();
    for (forms::DateField *d : m_datLcr) {
        if (d->text().trimmed().isEmpty()) {
            forms::messageBox(core::TRAD(QStringLiteral("Date obligatoire")));
            ui::Donner_Focus(d);
            return;
        }
    }
    try {
        forms::WaitCursor attente;
        m_titre = Titre_LCR(m_datLcr[0]->text(), m_datLcr[1]->text());
        const QDate debut = forms::parseDate(m_datLcr[0]->text().trimmed());
        const QDate fin = forms::parseDate(m_datLcr[1]->text().trimmed());
        const std::vector<LigneLCR> lignes = Liste_LCR(*c.Db_Appli, debut, fin, Chk_avoirs->isChecked());
        if (lignes.empty()) {
            forms::messageBox(core::TRAD(QStringLiteral("Sélection vide.")));
            return;
        }
        DBG_LCR->setMaxRows(0);
        DBG_LCR->setMaxRows(int(lignes.size()));
        for (int row = 1; row <= int(lignes.size()); ++row) {
            const QStringList cellules = Cellules_LCR(lignes[std::size_t(row - 1)]);
            for (int col = 1; col <= cellules.size(); ++col)
                DBG_LCR->setCellText(row, col, cellules.at(col - 1));
        }
    } catch (const std::exception &) {
        piege("Cmd_Lcr_Click");
    }
}

void FTRAITE::Cmd_ImprLcr_Click()
{
    core::Context &c = core::ctx();
    if (DBG_LCR->maxRows() == 0) {
        forms::messageBox(core::TRAD(QStringLiteral("Aucune traite sélectionnée")));
        return;
    }
    try {
        if (forms::messageBox(core::TRAD(QStringLiteral("Imprimer seulement une liste résumée ?")),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Question) == QMessageBox::Yes) {
            // Previewed, then printed after the printer dialog or written as a PDF, as the
            // window's other prints are.
            DBG_LCR->setPrintHeader(m_titre + QStringLiteral("/n"));
            office::Apercu_Grille(DBG_LCR, m_titre, QStringLiteral("Proc. ImprLcr   Erreur "), this);
            return;
        }
        // The full print marks the invoices it lists: a write of the program's database.
        if (!core::Ecriture_Autorisee(this))
            return;
        QList<QStringList> lignes;
        for (int row = 1; row <= DBG_LCR->maxRows(); ++row) {
            QStringList cellules;
            for (int col = 1; col <= DBG_LCR->maxCols(); ++col)
                cellules.append(DBG_LCR->cellText(row, col));
            lignes.append(cellules);
        }
        const QStringList numeros = Remplir_TMP_TRAITE_LCR(*c.Db_Loc, lignes);
        const QString fichier =
            office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMPLCR"));
        if (fichier.isEmpty())
            return;
        remplirRequeteLCR(office::requete(), fichier, c.Db_Loc->folder() + c.Db_Loc->fileName());
        // Only a list that was printed leaves the later lists.
        if (office::Afficher_F_RPT(this))
            Marquer_LCR_Editees(*c.Db_Appli, numeros);
    } catch (const std::exception &) {
        core::showTrap(QStringLiteral("Proc. ImprLcr   Erreur ") + core::currentErrorInfo().description);
    }
    Form_Activate();
}

void FTRAITE::TLB_MACRO_Click()
{
    office::Lancer_Macro();
}

void FTRAITE::Cmd_Quitter_Click()
{
    if (m_quitte)
        return;
    m_quitte = true;
    ui::Liberer_Combos(this);
    QDialog::reject();
}

void FTRAITE::reject()
{
    Cmd_Quitter_Click();
}

void ouvrirFTRAITE()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FTRAITE fenetre(QApplication::activeWindow());
    fenetre.Form_Load();
    fenetre.exec();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace receivables
