// The custom jobs' delivery-note window: the job list, its search and type-ahead, the units
// panel, the delivery date, the options and valuation, "E&diter" and "Re&voir".
#include "delivery/fblism.h"

#include "delivery/fblismedition.h"
#include "delivery/fblismregles.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/twips.h"
#include "forms/boundwidgets.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/compofac.h"
#include "invoicing/mailfac.h"
#include "office/appelword.h"
#include "office/fchxmodl.h"
#include "stock/ouvrestock.h"
#include "ui/calendar.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/keyfilters.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"
#include "ui/menulighting.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace delivery {

namespace {

template <typename T> T *nomme(QWidget *parent, const char *nom)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

QLabel *etiquette(QWidget *parent, const char *nom, const char *texte)
{
    auto *l = new QLabel(QString::fromUtf8(texte), parent);
    l->setObjectName(QString::fromLatin1(nom));
    return l;
}

forms::CheckBox *case_(QWidget *parent, const char *nom, const char *texte, bool coche)
{
    auto *c = nomme<forms::CheckBox>(parent, nom);
    c->setText(QString::fromUtf8(texte));
    c->setValue(coche ? 1 : 0);
    return c;
}

void piege(const char *procedure)
{
    core::showTrap(
        core::trapText(QStringLiteral("Proc. FBLISM/") + QLatin1String(procedure), core::currentErrorInfo()));
}

QString texteDate(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? forms::dateText(d) : v.toString();
}

// The character a key of the list types: a letter, a digit of either keyboard; none otherwise.
QChar caractereTape(int key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return QChar(key);
    if (key >= 96 && key <= 105)
        return QChar('0' + key - 96);
    return QChar();
}

} // namespace

FBLISM::FBLISM(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FBLISM"));
    setWindowTitle(QStringLiteral("VOLSKAR: Edition des bons de livraison"));
    setModal(true);
    DBD_AFF = new forms::RecordControl(this);
    DBD_AFF->setObjectName(QStringLiteral("DBD_AFF"));
    DBD_AFF->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    // The choice of the job: the filter, the search and its message.
    auto *haut = new QHBoxLayout;
    haut->addWidget(etiquette(this, "Label1", "Choix Affaire "));
    const char *options[] = {"Affaires Non livrées", "Toutes les Affaires"};
    for (int i = 0; i < 2; ++i) {
        auto *o = new QRadioButton(QString::fromUtf8(options[i]), this);
        o->setObjectName(QStringLiteral("OPT_Affaires"));
        o->setProperty("Index", i);
        connect(o, &QRadioButton::clicked, this, [this, i] { OPT_Affaires_Click(i); });
        OPT_Affaires.append(o);
        haut->addWidget(o);
    }
    OPT_Affaires[0]->setChecked(true);
    haut->addSpacing(20);
    haut->addWidget(etiquette(this, "Label2", "N° Affaire"));
    CTX_NumaffRech = nomme<forms::TextBox>(this, "CTX_NumaffRech");
    CTX_NumaffRech->setMaxLength(5);
    CTX_NumaffRech->setFixedWidth(desktop::toPixelsX(1000));
    haut->addWidget(CTX_NumaffRech);
    CTL_Message = etiquette(this, "CTL_Message", "");
    forms::setForeColor(CTL_Message, Qt::red);
    haut->addWidget(CTL_Message, 1);
    layout->addLayout(haut);

    // The list and its tools.
    auto *milieu = new QHBoxLayout;
    DBG_Liste = nomme<forms::DataGrid>(this, "DBG_Liste");
    DBG_Liste->setDataSource(DBD_AFF);
    const auto col = [](const char *field, const char *caption, double width) {
        return forms::DataGrid::Column{QString::fromLatin1(field), QString::fromUtf8(caption), width, -1};
    };
    DBG_Liste->setColumns({col("TAFF_Numaff", "N° Affaire", 1100), col("TAFF_CodCli", "Client", 1500),
                           col("TAFF_CM", "CM", 1700), col("TAFF_DatCrea", "Créée le", 1300),
                           col("TAFF_LibOpe", "Opération", 4200), col("TAFF_DatLivrPrev", "Prévue le", 1300),
                           col("TAFF_DatSortieEff", "Livrée le", 1300)});
    milieu->addWidget(DBG_Liste, 1);
    auto *outils = new QVBoxLayout;
    const QList<QPushButton *> boutons = ui::Boutons_Outils_Liste(
        this,
        [outils](int i, QPushButton *b) {
            if (i <= 2)
                outils->addWidget(b);
        },
        [this](int i) { Cmd_ToolBar_Click(i); });
    for (int i = 0; i < boutons.size(); ++i) {
        if (i <= 2)
            m_outils.append(boutons[i]);
        else
            delete boutons[i];
    }
    outils->addStretch();
    milieu->addLayout(outils);
    layout->addLayout(milieu, 1);

    // The note: the job, its date, the units and the options.
    auto *bas = new QHBoxLayout;
    auto *cadreGauche = new QWidget(this);
    cadreGauche->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *gauche = new QGridLayout(cadreGauche);
    gauche->setContentsMargins(0, 0, 0, 0);
    gauche->addWidget(etiquette(this, "Label3", "Edition pour l'Affaire "), 0, 0);
    CTX_NumAff = nomme<forms::TextBox>(this, "CTX_NumAff");
    CTX_NumAff->setReadOnly(true);
    CTX_NumAff->setMaxLength(5);
    CTX_NumAff->setFocusPolicy(Qt::NoFocus);
    CTX_NumAff->setFixedWidth(desktop::toPixelsX(1000));
    gauche->addWidget(CTX_NumAff, 0, 1, Qt::AlignLeft);
    gauche->addWidget(etiquette(this, "Label4", "Date de livraison"), 1, 0);
    CTX_DateBL = nomme<forms::DateField>(this, "CTX_DateBL");
    CTX_DateBL->setMaxLength(10);
    ui::installDateFilter(CTX_DateBL);
    CTX_DateBL->installEventFilter(this);
    CTX_DateBL->setFixedWidth(desktop::toPixelsX(1400));
    auto *date = new QHBoxLayout;
    date->addWidget(CTX_DateBL);
    Cmd_Cal_DateBL = forms::namedButton(this, "Cmd_Cal_DateBL", "...", "Appel calendrier");
    Cmd_Cal_DateBL->setAutoDefault(false);
    Cmd_Cal_DateBL->setFocusPolicy(Qt::NoFocus);
    Cmd_Cal_DateBL->setFixedWidth(desktop::toPixelsX(450));
    date->addWidget(Cmd_Cal_DateBL);
    date->addStretch();
    gauche->addLayout(date, 1, 1);

    FRM_Options = nomme<QGroupBox>(this, "FRM_Options");
    FRM_Options->setTitle(QStringLiteral("Options"));
    auto *opt = new QGridLayout(FRM_Options);
    Chk_valo = case_(FRM_Options, "Chk_valo", "Valorisation ", false);
    CHK_Gamme = case_(FRM_Options, "CHK_Gamme", "Imprimer le détail &main d'oeuvre", true);
    CHK_Nomenc = case_(FRM_Options, "CHK_Nomenc", "Imprimer le détail des &pièces", true);
    CHK_DetailComm =
        case_(FRM_Options, "CHK_DetailComm", "Imprimer le détail commercial de l'affaire", false);
    opt->addWidget(Chk_valo, 0, 0);
    CTL_MTHT = etiquette(FRM_Options, "CTL_MTHT", "H.T.");
    CTX_MTHT = nomme<forms::TextBox>(FRM_Options, "CTX_MTHT");
    CTL_MTTVA = etiquette(FRM_Options, "CTL_MTTVA", "TVA");
    CTX_MTTVA = nomme<forms::TextBox>(FRM_Options, "CTX_MTTVA");
    for (forms::TextBox *t : {CTX_MTHT, CTX_MTTVA}) {
        t->setFixedWidth(desktop::toPixelsX(1300));
        t->setAlignment(Qt::AlignRight);
        t->setReadOnly(true);
    }
    CTL_Prefacture = etiquette(FRM_Options, "Label5", "(Montant préfacture)");
    opt->addWidget(CTL_MTHT, 0, 1);
    opt->addWidget(CTX_MTHT, 0, 2);
    opt->addWidget(CTL_MTTVA, 0, 3);
    opt->addWidget(CTX_MTTVA, 0, 4);
    opt->addWidget(CTL_Prefacture, 0, 5);
    opt->addWidget(CHK_Gamme, 1, 0, 1, 6);
    opt->addWidget(CHK_Nomenc, 2, 0, 1, 6);
    opt->addWidget(CHK_DetailComm, 3, 0, 1, 6);
    gauche->addWidget(FRM_Options, 2, 0, 1, 2);
    gauche->setRowStretch(3, 1);
    bas->addWidget(cadreGauche);

    FRM_Detail = nomme<QGroupBox>(this, "FRM_Detail");
    auto *det = new QVBoxLayout(FRM_Detail);
    DBG_Detail = nomme<forms::SpreadGrid>(FRM_Detail, "DBG_Detail");
    DBG_Detail->setMaxCols(7);
    DBG_Detail->setMaxRows(0);
    const struct {
        const char *titre;
        int largeur;
    } colonnes[] = {{"...", 400},           {"N° ", 500},         {"Immatr.", 1500},
                    {"Compl. Ident", 1700}, {"Date dépot", 1200}, {"Date livr. prév.", 1400},
                    {"Date sortie", 1200}};
    for (int c = 1; c <= 7; ++c) {
        DBG_Detail->setHeaderText(c, QString::fromUtf8(colonnes[c - 1].titre));
        DBG_Detail->setColWidthTwips(c, colonnes[c - 1].largeur);
        if (c != ColChoix)
            DBG_Detail->setColumnLocked(c, true);
    }
    DBG_Detail->setColumnCellType(ColChoix, forms::CellType::CheckBox);
    det->addWidget(DBG_Detail);
    bas->addWidget(FRM_Detail, 1);
    bas->addStretch();
    layout->addLayout(bas);

    auto *commandes = new QHBoxLayout;
    commandes->addStretch();
    Cmd_Editer = forms::namedButton(this, "Cmd_Editer", "E&diter", "Editer le bon de livraison");
    Cmd_Voir = forms::namedButton(this, "Cmd_Voir", "Re&voir", "Revoir le dernier bon de livraison");
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", "&Quit", "Quitter");
    for (QPushButton *b : {Cmd_Editer, Cmd_Voir, Cmd_Quitter}) {
        b->setAutoDefault(false);
        commandes->addWidget(b);
    }
    layout->addLayout(commandes);

    connect(DBD_AFF, &forms::RecordControl::reposition, this, &FBLISM::Reposition);
    connect(CTX_NumaffRech, &QLineEdit::textEdited, this, &FBLISM::CTX_NumaffRech_Change);
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyDown(keyCode); });
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, &FBLISM::DBG_Liste_Click);
    connect(DBG_Liste, &forms::GridBase::cellRightClicked, this, &FBLISM::DBG_Liste_RightClick);
    connect(Cmd_Cal_DateBL, &QPushButton::clicked, this, &FBLISM::Cmd_Cal_DateBL_Click);
    connect(Chk_valo, &QCheckBox::clicked, this, &FBLISM::Chk_valo_Click);
    connect(Cmd_Voir, &QPushButton::clicked, this, &FBLISM::Cmd_Voir_Click);
    connect(Cmd_Editer, &QPushButton::clicked, this, &FBLISM::Cmd_Editer_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FBLISM::Cmd_Quitter_Click);
    montrerMontants(false);
    FRM_Detail->setVisible(false);
}

FBLISM::~FBLISM() = default;

void FBLISM::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        resize(QSize(desktop::toPixelsX(17400), desktop::toPixelsY(10500)));
        ui::Centrer_Sous_Bandeau(this);
        DBD_AFF->setRecordSource(Source_Affaires_BLS(true));
        ui::Init_Data_Form(this, c.Rep_Appli + c.Nom_Appli);
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        Rs_TAFF_ETAT = c.Db_Appli->openTable(QStringLiteral("TAFF_ETAT"), db::OpenMode::ReadOnly);
        FRM_Detail->setVisible(false);
        if (!c.ParamG_LibImmatr.isEmpty())
            DBG_Detail->setHeaderText(ColIdent, c.ParamG_LibImmatr);
        m_charge = true;
        DBD_AFF->refresh();
        Reposition();
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_SAIBLSM"));
        // A read-only profile still reopens notes and leaves.
        for (QPushButton *b : {Cmd_Quitter, Cmd_Voir}) {
            b->setVisible(true);
            b->setEnabled(true);
        }
    } catch (const std::exception &) {
        piege("form_load");
    }
}

void FBLISM::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FBLISM::Form_Activate()
{
    try {
        ui::Activation_Form(this, core::ctx().Nom_Appli);
        forms::setScreenPointer(0);
    } catch (const std::exception &) {
        piege("form_activate");
    }
}

void FBLISM::reject()
{
    Cmd_Quitter_Click();
}

void FBLISM::Cmd_Quitter_Click()
{
    try {
        ui::Liberer_Combos(this);
    } catch (const std::exception &) {
        piege("cmd_quitter_click");
    }
    QDialog::reject();
}

// --- The list

void FBLISM::OPT_Affaires_Click(int index)
{
    try {
        DBD_AFF->setRecordSource(Source_Affaires_BLS(index == 0));
        DBD_AFF->refresh();
        Reposition();
    } catch (const std::exception &) {
        piege("opt_affaires_click");
    }
}

bool FBLISM::multiUnites() const
{
    if (!DBD_AFF->hasRecord())
        return false;
    const QVariant q = DBD_AFF->value(QStringLiteral("TAFF_Qte"));
    return !q.isNull() && !invoicing::Unite_Unique(q.toString());
}

int FBLISM::nombreUnites() const
{
    return DBG_Detail->maxRows();
}

void FBLISM::remplirUnites()
{
    DBG_Detail->setMaxRows(0);
    const QList<UniteBLS> unites = Unites_A_Livrer(*core::ctx().Db_Appli, CTX_NumAff->text());
    DBG_Detail->setMaxRows(int(unites.size()));
    for (int r = 1; r <= unites.size(); ++r) {
        const UniteBLS &u = unites.at(r - 1);
        DBG_Detail->setCellValue(r, ColChoix, false);
        DBG_Detail->setCellText(r, ColNumSeq, QString::number(u.numSeq));
        DBG_Detail->setCellText(r, ColIdent, u.ident);
        DBG_Detail->setCellText(r, ColComplIdent, u.complIdent);
        DBG_Detail->setCellText(r, ColDateDepot, texteDate(u.dateDepot));
        DBG_Detail->setCellText(r, ColDatLivrPrev, texteDate(u.datLivrPrev));
        DBG_Detail->setCellText(r, ColDatSortie, texteDate(u.datSortieEff));
    }
}

void FBLISM::montrerMontants(bool visibles)
{
    for (QWidget *w : std::initializer_list<QWidget *>{CTX_MTHT, CTX_MTTVA, CTL_MTHT, CTL_MTTVA})
        w->setVisible(visibles);
}

void FBLISM::Reposition()
{
    if (!m_charge)
        return;
    try {
        if (!DBD_AFF->hasRecord()) {
            // An empty list chooses no job.
            CTX_NumAff->clear();
            DBG_Detail->setMaxRows(0);
            FRM_Detail->setVisible(false);
        } else {
            const QVariant sortie = DBD_AFF->value(QStringLiteral("TAFF_DatSortieEff"));
            CTX_DateBL->setText(sortie.isNull() ? forms::dateText(QDate::currentDate()) : texteDate(sortie));
            CTX_NumAff->setText(DBD_AFF->value(QStringLiteral("TAFF_Numaff")).toString());
            if (multiUnites()) {
                remplirUnites();
                CHK_Gamme->setValue(0);
                CHK_Nomenc->setValue(0);
                FRM_Detail->raise();
                FRM_Detail->setVisible(true);
                forms::setScreenPointer(0);
                if (isVisible())
                    ui::Donner_Focus(DBG_Detail);
            } else {
                DBG_Detail->setMaxRows(0);
                CHK_Gamme->setValue(1);
                CHK_Nomenc->setValue(1);
                FRM_Detail->setVisible(false);
            }
        }
        // The valuation belongs to the job it was asked for.
        if (CTX_NumAff->text() != m_dernierNumAff && Chk_valo->value() == 1) {
            Chk_valo->setValue(0);
            CTX_MTHT->clear();
            CTX_MTTVA->clear();
            montrerMontants(false);
        }
        m_dernierNumAff = CTX_NumAff->text();
    } catch (const std::exception &e) {
        forms::messageBox(QStringLiteral("Reposition: ") + QString::fromUtf8(e.what()));
    }
}

bool FBLISM::allerAffaire(const QString &debut, bool premierSinon)
{
    db::Recordset *rs = DBD_AFF->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return false;
    const db::Bookmark avant = rs->bookmark();
    rs->moveFirst();
    const bool trouve = rs->findFirst(QStringLiteral("TAFF_Numaff LIKE ?"),
                                      {QString(ui::echapperLikeFind(debut) + QLatin1Char('*'))});
    if (!trouve) {
        if (!premierSinon) {
            rs->setBookmark(avant);
            return false;
        }
        rs->moveFirst();
    }
    ui::allerAuTrouve(DBG_Liste, DBD_AFF, avant, rs->bookmark());
    return trouve;
}

void FBLISM::CTX_NumaffRech_Change()
{
    try {
        CTL_Message->clear();
        const QString t = CTX_NumaffRech->text().toUpper();
        if (t != CTX_NumaffRech->text()) {
            CTX_NumaffRech->setText(t);
            CTX_NumaffRech->setCursorPosition(int(t.size()));
        }
        if (t.isEmpty())
            return;
        if (t.size() >= 5) {
            db::Recordset *rs = DBD_AFF->recordset();
            if (!rs || (rs->bof() && rs->eof()))
                return;
            const db::Bookmark avant = rs->bookmark();
            rs->moveFirst();
            if (rs->findFirst(QStringLiteral("TAFF_Numaff = ?"), {t})) {
                ui::allerAuTrouve(DBG_Liste, DBD_AFF, avant, rs->bookmark());
                ui::Donner_Focus(DBG_Liste);
                return;
            }
            rs->setBookmark(avant);
            allerAffaire(t.left(1), false);
            CTL_Message->setText(core::TRAD(QStringLiteral("Affaire non trouvée !!!")));
            return;
        }
        if (!allerAffaire(t, false))
            allerAffaire(t.left(1), false);
    } catch (const std::exception &) {
        piege("ctx_numaffrech_change");
    }
}

void FBLISM::DBG_Liste_KeyDown(int *keyCode)
{
    const QChar c = caractereTape(*keyCode);
    if (c.isNull())
        return;
    *keyCode = 0;
    if (forms::screenPointer() != 0)
        return;
    try {
        forms::setScreenPointer(11);
        allerAffaire(QString(c), true);
    } catch (const std::exception &) {
        piege("dbg_liste_keydown");
    }
    forms::setScreenPointer(0);
}

void FBLISM::DBG_Liste_Click(int row, int)
{
    if (row > 0)
        ui::Marquer_Colonne(DBG_Liste);
}

void FBLISM::DBG_Liste_RightClick(int, int, const QPoint &)
{
    Cmd_ToolBar_Click(ui::OpListeChercher);
}

QPushButton *FBLISM::Cmd_ToolBar(int index) const
{
    return m_outils.value(index);
}

void FBLISM::Cmd_ToolBar_Click(int index)
{
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_AFF;
    barre.listeVide = [this] { return !DBD_AFF->hasRecord(); };
    barre.procedure = QStringLiteral("Proc. FBLISM/cmd_toolbar_click");
    ui::lancerOutilListe(index, barre);
}

// --- The date

void FBLISM::CTX_DateBL_GotFocus()
{
    if (!CTX_NumAff->text().isEmpty())
        return;
    ui::Donner_Focus(CTX_NumAff->isEnabled() ? static_cast<QWidget *>(DBG_Liste) : Cmd_Quitter);
}

void FBLISM::CTX_DateBL_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyF4)
        return;
    *keyCode = 0;
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(CTX_DateBL);
}

void FBLISM::Cmd_Cal_DateBL_Click()
{
    ui::Donner_Focus(CTX_DateBL);
    QCoreApplication::processEvents();
    ui::Envoi_Touches(QStringLiteral("{F4}"));
}

void FBLISM::CTX_DateBL_LostFocus()
{
    const QString t = CTX_DateBL->text().trimmed();
    if (t.isEmpty())
        return;
    const QDate d = forms::parseDate(t);
    if (d.isValid()) {
        const QString court = forms::dateText(d);
        if (CTX_DateBL->text() != court)
            CTX_DateBL->setText(court);
        return;
    }
    if (core::ctx().Calendrier_Actif)
        return;
    forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte")));
    ui::Donner_Focus(CTX_DateBL);
}

bool FBLISM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CTX_DateBL) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4) {
            int code = forms::KeyF4;
            CTX_DateBL_KeyDown(&code);
            return true;
        }
        if (event->type() == QEvent::FocusIn)
            CTX_DateBL_GotFocus();
        if (event->type() == QEvent::FocusOut) {
            // Another window coming up (the message of the check itself) is no leaving of the field.
            const Qt::FocusReason raison = static_cast<QFocusEvent *>(event)->reason();
            if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason)
                CTX_DateBL_LostFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- The valuation and the last note

void FBLISM::Chk_valo_Click()
{
    try {
        if (Chk_valo->value() == 1) {
            if (CTX_NumAff->text().isEmpty()) {
                forms::messageBox(core::TRAD(QStringLiteral("Choisissez d'abord une affaire")));
                Chk_valo->setValue(0);
                Chk_valo_Click();
                return;
            }
            montrerMontants(true);
            forms::WaitCursor sablier;
            CTX_MTHT->setText(QStringLiteral("0"));
            CTX_MTTVA->setText(QStringLiteral("0"));
            const std::optional<ValorisationBLS> v =
                Valorisation_BLS(*core::ctx().Db_Appli, CTX_NumAff->text());
            if (v) {
                CTX_MTHT->setText(Texte_Montant_BLS(v->ht));
                CTX_MTTVA->setText(Texte_Montant_BLS(v->tva));
            } else {
                forms::messageBox(QStringLiteral("Aucune préfacture trouvée pour cette affaire ..."));
            }
            return;
        }
        CTX_MTHT->clear();
        CTX_MTTVA->clear();
        montrerMontants(false);
    } catch (const std::exception &) {
        piege("chk_valo_click");
    }
}

void FBLISM::Cmd_Voir_Click()
{
    try {
        if (CTX_NumAff->text().isEmpty()) {
            forms::beep();
            ui::Donner_Focus(DBG_Liste);
            return;
        }
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        const QString fichier = Dernier_BLS(dossier, CTX_NumAff->text());
        if (fichier.isEmpty()) {
            forms::messageBox(
                core::TRAD(QStringLiteral("Aucun bon de livraison n'a été fait pout cette affaire")));
            return;
        }
        invoicing::Revoir_Document(Appli_Word, fichier, Niveau_Acces == 1);
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FBLISM/cmd_voir_click"), office::erreurCourante()));
    }
}

// --- The note

void FBLISM::Cmd_Editer_Click()
{
    core::Context &c = core::ctx();
    try {
        const QString numAff = CTX_NumAff->text();
        if (numAff.isEmpty()) {
            forms::beep();
            ui::Donner_Focus(DBG_Liste);
            return;
        }
        const bool multi = multiUnites();
        if (multi && nombreUnites() == 0) {
            forms::messageBox(
                core::TRAD(QStringLiteral("Les livraisons pour cette affaire ont déjà été effectuées.")));
            ui::Donner_Focus(DBG_Liste);
            return;
        }
        // The click records the exit.
        if (!core::Ecriture_Autorisee(this))
            return;
        const QDate dateBL = forms::parseDate(CTX_DateBL->text().trimmed());
        if (!dateBL.isValid()) {
            forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte")));
            ui::Donner_Focus(CTX_DateBL);
            return;
        }
        const bool gamme = CHK_Gamme->value() == 1, nomenc = CHK_Nomenc->value() == 1,
                   valo = Chk_valo->value() == 1;
        if (gamme || nomenc) {
            if (c.Db_Stock && !valo)
                stock::ouvre_stock();
            const bool fait =
                valo ? preparer_tmp_prefact(*c.Db_Appli, *c.Db_Loc, numAff)
                     : preparer_tmp(*c.Db_Appli,
                                    ModulesBLS{c.Db_Planning.get(), c.Db_Stock.get(), c.Db_Achats.get()},
                                    *c.Db_Loc, numAff, gamme, nomenc);
            forms::setScreenPointer(0);
            if (!fait)
                return;
        }
        const db::ResultRows etat =
            c.Db_Appli->readRows(QStringLiteral("SELECT TETAT_Bloque_BL FROM TETAT WHERE TETAT_CODE = ?"),
                                 {DBD_AFF->value(QStringLiteral("TAFF_ETAT"))});
        if (!etat.isEmpty() && !etat.value(0, 0).isNull() && etat.value(0, 0).toBool()) {
            forms::messageBox(core::TRAD(QStringLiteral(
                "L'état d'avancement de l'affaire ne permet pas d'effectuer cette opération")));
            return;
        }
        Qte_Aff = multi ? qint16(DBD_AFF->value(QStringLiteral("TAFF_Qte")).toInt()) : 1;

        DonneesBLS note;
        note.numAff = numAff;
        note.datBL = CTX_DateBL->text();
        note.multiUnites = multi;
        note.gamme = gamme;
        note.nomenc = nomenc;
        note.detailComm = CHK_DetailComm->value() == 1;
        note.valorise = valo;
        note.mtHT = CTX_MTHT->text();
        note.mtTVA = CTX_MTTVA->text();
        SortieBLS sortie;
        sortie.numAff = numAff;
        sortie.dateBL = dateBL;
        sortie.multiUnites = multi;
        if (multi) {
            note.unites.append({DBG_Detail->headerText(ColIdent), DBG_Detail->headerText(ColComplIdent),
                                DBG_Detail->headerText(ColDateDepot), DBG_Detail->headerText(ColDatSortie)});
            for (int r = 1; r <= DBG_Detail->maxRows(); ++r) {
                if (!DBG_Detail->cellValue(r, ColChoix).toBool())
                    continue;
                sortie.unites.append(DBG_Detail->cellText(r, ColNumSeq).toInt());
                // The unit's exit date as the note prints it; the grid shows it once recorded (the
                // unit then leaves it), so that a click stopped before shows no date.
                note.unites.append({DBG_Detail->cellText(r, ColIdent), DBG_Detail->cellText(r, ColComplIdent),
                                    DBG_Detail->cellText(r, ColDateDepot),
                                    dateBL.toString(QStringLiteral("dd/MM/yyyy"))});
            }
            if (sortie.unites.isEmpty()) {
                ui::Donner_Focus(DBG_Detail);
                forms::messageBox(
                    core::TRAD(QStringLiteral("Sélectionnez les éléments livrés dans la liste.")));
                return;
            }
        }

        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        const std::optional<CheminBLS> chemin = Chemin_BLS(dossier, numAff, multi);
        if (!chemin) {
            forms::messageBox(
                core::TRAD(QStringLiteral("Aucun numéro de bon de livraison libre pour cette affaire.")));
            return;
        }
        Suffixe_BL = chemin->suffixe;
        note.suffixe = Suffixe_BL;
        // Asked before the exit's transaction, so that no lock waits for the answer.
        if (QFileInfo::exists(chemin->chemin) &&
            forms::messageBox(
                core::TRAD(QStringLiteral("Ce document existe déjà,  souhaitez vous continuer ?")),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return;

        if (!c.Rs_TCLI)
            throw core::AppError(91, QStringLiteral("Rs_TCLI"));
        db::Recordset &cli = *c.Rs_TCLI;
        cli.seek(QStringLiteral("="), {DBD_AFF->value(QStringLiteral("TAFF_CODCLI"))});
        const bool clientConnu = !cli.noMatch();

        try {
            Enregistrer_Sortie_BLS(*c.Db_Appli, c.Db_Planning.get(), sortie);
        } catch (const std::exception &) {
            piege("cmd_editer_click");
            if (multi)
                remplirUnites();
            return;
        }
        // The units gone leave the grid; the job leaves the list once the note is written.
        if (multi)
            remplirUnites();
        // The list read again, back on the job when it is still there (units left).
        const struct Relire {
            FBLISM *w;
            QString numAff;
            ~Relire()
            {
                try {
                    w->DBD_AFF->refresh();
                    if (db::Recordset *rs = w->DBD_AFF->recordset(); rs && !(rs->bof() && rs->eof())) {
                        const db::Bookmark avant = rs->bookmark();
                        if (rs->findFirst(QStringLiteral("TAFF_Numaff = ?"), {numAff}))
                            ui::allerAuTrouve(w->DBG_Liste, w->DBD_AFF, avant, rs->bookmark());
                        else
                            rs->setBookmark(avant);
                    }
                    w->Reposition();
                } catch (const std::exception &) {
                    piege("cmd_editer_click");
                }
            }
        } relire{this, numAff};

        const QString modele = office::Choix_Modele_Word(dossier, QString::fromLatin1(kPrefixeModeleBLS));
        if (modele.isEmpty())
            return;
        if (!office::appel_word(Appli_Word, modele))
            return;
        {
            forms::WaitCursor sablier;
            office::GWORD::FormeActive forme(office::Obj_Word(), objectName());
            Composer_BLS(Appli_Word, note, cli, clientConnu, this);
            // A failed save has said so and shows nothing.
            if (!office::Obj_Word().W_FichierEnregistrerSous(Appli_Word, chemin->chemin))
                return;
        }
        QString erreur;
        if (!Appli_Word->activateWord(&erreur))
            forms::messageBox(erreur);
        ui::Afficher_Appli(QStringLiteral("Microsoft Word"));
    } catch (...) {
        forms::setScreenPointer(0);
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FBLISM/cmd_editer_click"), office::erreurCourante()));
    }
}

void ouvrirFBLISM()
{
    FBLISM fenetre(QApplication::activeWindow());
    fenetre.Form_Load();
    fenetre.exec();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace delivery
