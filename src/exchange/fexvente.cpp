#include "exchange/fexvente.h"

#include "exchange/extraction.h"
#include "exchange/ftimex.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/reglages.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "desktop/documentprograms.h"
#include "desktop/programs.h"
#include "desktop/twips.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/gword.h"
#include "office/macros.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/menulighting.h"
#include "ui/windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

void piege(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FEXPVENTE/") + QLatin1String(procedure),
                                  core::currentErrorInfo()));
}

forms::DateField *champ(QWidget *parent, const char *nom)
{
    auto *d = new forms::DateField(parent);
    d->setObjectName(QString::fromLatin1(nom));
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

forms::MultiColumnCombo *combo(QWidget *parent, const char *nom)
{
    auto *c = new forms::MultiColumnCombo(parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->setEditable(true);
    c->setColumnCount(1);
    c->setColumnHeaders({QStringLiteral("Libellé")});
    c->setColumnWidthTwips(0, 4000);
    c->setEditColumn(0);
    return c;
}

// The accounting file in the text editor of the settings, started without waiting.
void afficher(const QString &chemin)
{
    const QString defaut = core::reglage(QString::fromLatin1(office::cleTraitementTexte),
                                         desktop::defaultWordProcessor().join(QLatin1Char(' ')))
                               .toString();
    const QStringList commande =
        QProcess::splitCommand(core::reglage(QString::fromLatin1(cleEditeurTexte), defaut).toString());
    if (commande.isEmpty() || desktop::skipsDefaultProgram(commande))
        return;
    QString erreur;
    if (!desktop::startProgram(commande.front(), commande.mid(1) << chemin, QStringLiteral("EditeurTexte"),
                               &erreur))
        forms::messageBox(erreur);
}

} // namespace

FEXVENTE::FEXVENTE(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FEXVENTE"));
    setWindowTitle(QStringLiteral("VOLSKAR: Extraction pour livre de vente"));
    setModal(true);
    DBD_TIMEX = new forms::RecordControl(this);
    DBD_TIMEX->setObjectName(QStringLiteral("DBD_TIMEX"));
    DBD_TIMEX->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    const char *textes[] = {"Export factures et nouveaux clients", "Période du", "au",
                            "Format export factures", "Format export clients"};
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(QString::fromUtf8(textes[i]), this);
        l->setObjectName(QStringLiteral("Label1"));
        l->setProperty("Index", i);
        m_label1.append(l);
    }
    m_label1[0]->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label1[0]);
    auto *grille = new QGridLayout;
    layout->addLayout(grille);
    CTX_DATDEB = champ(this, "CTX_DATDEB");
    CTX_DATFIN = champ(this, "CTX_DATFIN");
    Cmd_Cal_DatDeb = calendrier(this, "Cmd_Cal_DatDeb");
    Cmd_Cal_DatFin = calendrier(this, "Cmd_Cal_DatFin");
    grille->addWidget(m_label1[1], 0, 0);
    grille->addWidget(CTX_DATDEB, 0, 1);
    grille->addWidget(Cmd_Cal_DatDeb, 0, 2);
    grille->addWidget(m_label1[2], 0, 3);
    grille->addWidget(CTX_DATFIN, 0, 4);
    grille->addWidget(Cmd_Cal_DatFin, 0, 5);
    CTL_Seq = new QLabel(QStringLiteral("Séquence"), this);
    CTL_Seq->setObjectName(QStringLiteral("CTL_Seq"));
    BXC_SEQ = new QComboBox(this);
    BXC_SEQ->setObjectName(QStringLiteral("BXC_SEQ"));
    BXC_SEQ->setEditable(true);
    grille->addWidget(CTL_Seq, 1, 0);
    grille->addWidget(BXC_SEQ, 1, 1);
    CTL_Seq->setVisible(false);
    BXC_SEQ->setVisible(false);
    DBC_Factures = combo(this, "DBC_Factures");
    DBC_Client = combo(this, "DBC_Client");
    grille->addWidget(m_label1[3], 2, 0);
    grille->addWidget(DBC_Factures, 2, 1, 1, 5);
    grille->addWidget(m_label1[4], 3, 0);
    grille->addWidget(DBC_Client, 3, 1, 1, 5);
    Chk_force = new QCheckBox(
        QStringLiteral("&Prendre toutes les factures de la période (déjà exportées ou pas)"), this);
    Chk_force->setObjectName(QStringLiteral("Chk_force"));
    Chk_force->setStyleSheet(QStringLiteral("color: red"));
    Chk_AffichTXT =
        new QCheckBox(QStringLiteral("Afficher le fichier texte d'export en fin de traitement"), this);
    Chk_AffichTXT->setObjectName(QStringLiteral("Chk_AffichTXT"));
    layout->addWidget(Chk_force);
    layout->addWidget(Chk_AffichTXT);
    auto *compte = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Nombre de factures traitées"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: red"));
    CTX_CTRFAC = new QLineEdit(this);
    CTX_CTRFAC->setObjectName(QStringLiteral("CTX_CTRFAC"));
    CTX_CTRFAC->setReadOnly(true);
    compte->addWidget(Label2);
    compte->addWidget(CTX_CTRFAC);
    compte->addStretch();
    layout->addLayout(compte);

    auto *bas = new QHBoxLayout;
    Cmd_Ok = forms::namedButton(this, "Cmd_Ok", "E&xécuter", "Exécuter l'archivage");
    Cmd_Ok->setAutoDefault(false);
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", "&Quit", nullptr);
    Cmd_Quitter->setAutoDefault(false);
    bas->addWidget(Cmd_Ok);
    bas->addStretch();
    bas->addWidget(office::creerBoiteMacro(this));
    TLB_MACRO = findChild<QAbstractButton *>(QStringLiteral("TLB_MACRO"));
    bas->addWidget(Cmd_Quitter);
    layout->addLayout(bas);

    // The tab order: the dates, the definitions, the options, the run, then the sequence.
    setTabOrder(CTX_DATDEB, CTX_DATFIN);
    setTabOrder(CTX_DATFIN, DBC_Factures);
    setTabOrder(DBC_Factures, DBC_Client);
    setTabOrder(DBC_Client, Chk_force);
    setTabOrder(Chk_force, Chk_AffichTXT);
    setTabOrder(Chk_AffichTXT, Cmd_Ok);
    setTabOrder(Cmd_Ok, BXC_SEQ);

    connect(Cmd_Ok, &QPushButton::clicked, this, &FEXVENTE::Cmd_Ok_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FEXVENTE::Cmd_Quitter_Click);
    connect(Cmd_Cal_DatDeb, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(CTX_DATDEB); });
    connect(Cmd_Cal_DatFin, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(CTX_DATFIN); });
    connect(DBD_TIMEX, &forms::RecordControl::refreshed, this, &FEXVENTE::remplirCombos);
    for (QWidget *w : {static_cast<QWidget *>(CTX_DATDEB), static_cast<QWidget *>(CTX_DATFIN),
                       static_cast<QWidget *>(Chk_force), static_cast<QWidget *>(Chk_AffichTXT)})
        w->installEventFilter(this);
    for (forms::MultiColumnCombo *c : {DBC_Factures, DBC_Client}) {
        c->installEventFilter(this);
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
}

FEXVENTE::~FEXVENTE() = default;

void FEXVENTE::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        resize(sizeHint().expandedTo(QSize(desktop::toPixelsX(8400), desktop::toPixelsY(4800))));
        ui::Centrer_Sous_Bandeau(this);
        // Export definitions only: an import "run" would mark invoices with no file written.
        DBD_TIMEX->setRecordSource(QStringLiteral(
            "SELECT TIMEX_NumDef, TIMEX_LibDef FROM TIMEX WHERE TIMEX_TypDef = 'E' ORDER BY TIMEX_LibDef"));
        ui::Init_Data_Form(this, c.Rep_Appli + c.Nom_Appli);
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        DBD_TIMEX->refresh();
        if (c.ParamG_SeqFac2 != 0) {
            BXC_SEQ->addItems({QStringLiteral("1"), QStringLiteral("2")});
            if (c.ParamG_SeqFac3 != 0)
                BXC_SEQ->addItem(QStringLiteral("3"));
            BXC_SEQ->setCurrentIndex(-1);
            BXC_SEQ->setEditText(QString());
            CTL_Seq->setVisible(true);
            BXC_SEQ->setVisible(true);
        }
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_EXTRVENTES"));
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
    } catch (const std::exception &) {
        piege("form_load");
    }
}

void FEXVENTE::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void FEXVENTE::Form_Activate()
{
    forms::setScreenPointer(0);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void FEXVENTE::remplirCombos()
{
    m_definitions.clear();
    db::Recordset *rs = DBD_TIMEX->recordset();
    std::vector<QVariantList> rows;
    if (rs) {
        bool fin = false;
        const QList<int> index = {rs->fieldIndex(QStringLiteral("TIMEX_NumDef")),
                                  rs->fieldIndex(QStringLiteral("TIMEX_LibDef"))};
        while (!fin) {
            const int depuis = int(rows.size());
            if (!DBD_TIMEX->readRows(depuis, 500, index, &rows, &fin) || int(rows.size()) == depuis)
                break;
        }
    }
    for (const QVariantList &r : rows)
        m_definitions.append({qint16(r.at(0).toInt()), r.at(1).toString()});
    for (forms::MultiColumnCombo *c : {DBC_Factures, DBC_Client}) {
        const QString montre = c->currentText();
        c->clearRows();
        for (const auto &d : m_definitions)
            c->addRow({d.second});
        c->setCurrentIndex(-1);
        c->setEditText(montre);
    }
}

void FEXVENTE::Date_KeyDown(forms::DateField *field)
{
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(field);
}

void FEXVENTE::Cmd_Cal_Click(forms::DateField *field)
{
    ui::Donner_Focus(field);
    QCoreApplication::processEvents();
    ui::Envoi_Touches(QStringLiteral("{F4}"));
}

void FEXVENTE::Date_LostFocus(forms::DateField *field)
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
    forms::beep();
    forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte.")));
    ui::Donner_Focus(field);
}

void FEXVENTE::Definition_LostFocus(forms::MultiColumnCombo *c)
{
    try {
        const QString texte = c->currentText();
        if (texte.isEmpty())
            return;
        for (const auto &d : m_definitions) {
            if (d.second == texte) {
                (c == DBC_Factures ? NumDef_Factures : NumDef_Client) = d.first;
                return;
            }
        }
        forms::beep();
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        ui::Donner_Focus(c);
    } catch (const std::exception &) {
        piege(c == DBC_Factures ? "dbc_factures_lostfocus" : "dbc_client_lostfocus");
    }
}

void FEXVENTE::Cmd_Ok_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    // A combo left by this click is checked first.
    for (forms::MultiColumnCombo *c : {DBC_Factures, DBC_Client})
        if (c->hasFocus() || (c->lineEdit() && c->lineEdit()->hasFocus()))
            Definition_LostFocus(c);
    Parametres_Extraction p;
    p.debut = forms::parseDate(CTX_DATDEB->text().trimmed());
    p.fin = forms::parseDate(CTX_DATFIN->text().trimmed());
    p.sequence = BXC_SEQ->currentText();
    p.defFactures = DBC_Factures->currentText().isEmpty() ? 0 : NumDef_Factures;
    p.defClients = DBC_Client->currentText().isEmpty() ? 0 : NumDef_Client;
    p.force = Chk_force->isChecked();
    Resultat_Extraction r;
    {
        forms::WaitCursor attente;
        r = Extraction_Ventes(*core::ctx().Db_Appli, p);
    }
    if (!r.manque.isEmpty()) {
        forms::beep();
        ui::Donner_Focus(findChild<QWidget *>(r.manque));
        return;
    }
    if (r.traitees >= 0)
        CTX_CTRFAC->setText(QString::number(r.traitees));
    if (r.termine)
        ui::Donner_Focus(Cmd_Quitter);
    if (r.termine && !r.fichierFactures.isEmpty() && Chk_AffichTXT->isChecked())
        afficher(r.fichierFactures);
}

bool FEXVENTE::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const auto comboDe = [&](QObject *o) -> forms::MultiColumnCombo * {
        for (forms::MultiColumnCombo *c : {DBC_Factures, DBC_Client})
            if (o == c || o == c->lineEdit())
                return c;
        return nullptr;
    };
    auto *date = watched == CTX_DATDEB ? CTX_DATDEB : watched == CTX_DATFIN ? CTX_DATFIN : nullptr;
    if (type == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool entree = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        forms::MultiColumnCombo *c = comboDe(watched);
        if (entree &&
            (date || watched == Chk_force || watched == Chk_AffichTXT || (c && !c->view()->isVisible()))) {
            ui::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
        if (date && k->key() == Qt::Key_F4) {
            Date_KeyDown(date);
            return true;
        }
    } else if (type == QEvent::FocusOut) {
        const Qt::FocusReason raison = static_cast<QFocusEvent *>(event)->reason();
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason) {
            if (date)
                Date_LostFocus(date);
            else if (forms::MultiColumnCombo *c = comboDe(watched); c && !c->view()->isVisible())
                Definition_LostFocus(c);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FEXVENTE::TLB_MACRO_Click()
{
    office::Lancer_Macro();
}

void FEXVENTE::Cmd_Quitter_Click()
{
    if (m_quitte)
        return;
    m_quitte = true;
    ui::Liberer_Combos(this);
    QDialog::reject();
}

void FEXVENTE::reject()
{
    Cmd_Quitter_Click();
}

void ouvrirFEXVENTE()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FEXVENTE fenetre(QApplication::activeWindow());
    fenetre.Form_Load();
    fenetre.exec();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void installExchangeServices()
{
    core::services().menuActions.insert(QStringLiteral("M_EXTRVENTES"), &ouvrirFEXVENTE);
    core::services().menuActions.insert(QStringLiteral("M_TIMEX"), &ouvrirFTIMEX);
}

} // namespace exchange
