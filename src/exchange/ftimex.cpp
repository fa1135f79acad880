#include "exchange/ftimex.h"

#include "exchange/definitions.h"
#include "exchange/engine.h"
#include "exchange/ftimexregles.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/menuvskr.h"
#include "core/rights.h"
#include "core/services.h"
#include "db/database.h"
#include "db/dberror.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/keyfilters.h"
#include "ui/menulighting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace exchange {

using forms::BoundGrid;
using forms::CellType;
using forms::named;

namespace {

const QString kSource = QStringLiteral("select * from TIMEX order by TIMEX_LibDef;");
const QString kDetail = QStringLiteral("SELECT * FROM TIMEX_DETAIL WHERE TIMEX_DETAIL_NumDef = ? ORDER BY "
                                       "TIMEX_DETAIL_NumDef, TIMEX_DETAIL_NumEnreg, TIMEX_DETAIL_PosDebut");
// The detail grid's columns.
constexpr int kNum = 1, kEnreg = 2, kPos = 3, kChamp = 4, kType = 5, kLong = 6, kMasque = 7;

bool dedans(const QWidget *w, const QWidget *zone)
{
    return w && (w == zone || zone->isAncestorOf(w));
}

forms::TextBox *champ(QWidget *parent, const char *nom, const char *champBase, forms::RecordControl *source,
                      int longueur)
{
    auto *t = named<forms::TextBox>(parent, QString::fromLatin1(nom));
    t->setDataField(QString::fromLatin1(champBase));
    t->setDataSource(source);
    if (longueur > 0)
        t->setMaxLength(longueur);
    return t;
}

forms::PictureBox *panneau(QWidget *parent, const char *nom, const char *titre)
{
    auto *p = named<forms::PictureBox>(parent, QString::fromLatin1(nom));
    p->setFrameShape(QFrame::Box);
    auto *l = new QVBoxLayout(p);
    auto *t = new QLabel(QString::fromUtf8(titre), p);
    t->setObjectName(QString::fromLatin1(nom) + QStringLiteral("_Titre"));
    l->addWidget(t);
    p->setVisible(false);
    return p;
}

QPushButton *fermer(forms::PictureBox *p, const char *nom)
{
    QPushButton *b = forms::namedButton(p, nom, "&Fermer", "Fermer la fenêtre");
    b->setAutoDefault(false);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(b);
    static_cast<QVBoxLayout *>(p->layout())->addLayout(bas);
    return b;
}

// The messages of this window are shown as written.
void message(const char *texte)
{
    forms::messageBox(QString::fromUtf8(texte));
}

} // namespace

FTIMEX::FTIMEX(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FTIMEX"));
    setWindowTitle(QStringLiteral("Format d'Import/Export"));

    DBD_TIMEX = new forms::RecordControl(this);
    DBD_TIMEX->setObjectName(QStringLiteral("DBD_TIMEX"));
    DBD_TIMEX->setRecordSource(kSource);
    DBD_TIMEX_DETAIL = new forms::RecordControl(this);
    DBD_TIMEX_DETAIL->setObjectName(QStringLiteral("DBD_TIMEX_DETAIL"));
    DBD_TIMEX_DETAIL->setRecordSource(kDetail, {0});

    auto *racine = new QHBoxLayout(this);
    auto *page = new QVBoxLayout;
    racine->addLayout(page, 3);
    auto *cote = new QVBoxLayout;
    racine->addLayout(cote, 2);

    auto *tete = new QGridLayout;
    page->addLayout(tete);
    const auto libelle = [this](const char *texte, const char *nom) {
        auto *l = new QLabel(QString::fromUtf8(texte), this);
        l->setObjectName(QString::fromLatin1(nom));
        return l;
    };
    CTX_NumDef = champ(this, "CTX_NumDef", "TIMEX_NumDef", DBD_TIMEX, 6);
    CTX_LibDef = champ(this, "CTX_LibDef", "TIMEX_LibDef", DBD_TIMEX, 30);
    CTX_TypDef = champ(this, "CTX_TypDef", "TIMEX_TypDef", DBD_TIMEX, 1);
    CTX_Separ = champ(this, "CTX_Separ", "TIMEX_Separ", DBD_TIMEX, 1);
    CTX_NomReq = champ(this, "CTX_NomReq", "TIMEX_Requete", DBD_TIMEX, 15);
    // The column's own size: a path into the accounting program's folder is longer than 30.
    CTX_NomFASCII = champ(this, "CTX_NomFASCII", "TIMEX_NomFASCII", DBD_TIMEX, 255);
    CTX_EnteteFic = named<forms::MemoBox>(this, QStringLiteral("CTX_EnteteFic"));
    CTX_EnteteFic->setDataField(QStringLiteral("TIMEX_EnteteFic"));
    CTX_EnteteFic->setDataSource(DBD_TIMEX);
    CTX_PiedFic = named<forms::MemoBox>(this, QStringLiteral("CTX_PiedFic"));
    CTX_PiedFic->setDataField(QStringLiteral("TIMEX_PiedFic"));
    CTX_PiedFic->setDataSource(DBD_TIMEX);
    for (forms::MemoBox *m : {CTX_EnteteFic, CTX_PiedFic})
        m->setFixedHeight(60);
    CTX_NumDef->setFixedWidth(70);
    CTX_TypDef->setFixedWidth(30);
    CTX_Separ->setFixedWidth(30);
    CTX_NomReq->setFixedWidth(140);
    Cmd_SQL = forms::namedButton(this, "Cmd_SQL", "SQL", "Affichage en langage SQL");
    CMD_Requetes = forms::namedButton(this, "CMD_Requetes", "Liste des requetes", nullptr);
    for (QPushButton *b : {Cmd_SQL, CMD_Requetes}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    tete->addWidget(libelle("N° définition:", "Label_NumDef"), 0, 0);
    tete->addWidget(CTX_NumDef, 0, 1);
    tete->addWidget(libelle("Libellé", "Label_LibDef"), 0, 2);
    tete->addWidget(CTX_LibDef, 0, 3, 1, 3);
    tete->addWidget(libelle("Type", "Label_TypDef"), 1, 0);
    auto *type = new QHBoxLayout;
    type->addWidget(CTX_TypDef);
    type->addWidget(libelle("E: export", "Label_E"));
    type->addWidget(libelle("I : import", "Label_I"));
    type->addSpacing(24);
    type->addWidget(libelle("Sépar.", "Label_Separ"));
    type->addWidget(CTX_Separ);
    type->addStretch();
    tete->addLayout(type, 1, 1, 1, 5);
    tete->addWidget(libelle("Nom requête (F4 liste)", "Label_NomReq"), 2, 0);
    auto *req = new QHBoxLayout;
    req->addWidget(CTX_NomReq);
    req->addWidget(CMD_Requetes);
    req->addWidget(Cmd_SQL);
    req->addStretch();
    tete->addLayout(req, 2, 1, 1, 5);
    tete->addWidget(libelle("Fichier ASCII:", "Label_NomFASCII"), 3, 0);
    tete->addWidget(CTX_NomFASCII, 3, 1, 1, 5);
    tete->addWidget(libelle("Texte d'entête du fichier", "Label_EnteteFic"), 4, 0, 1, 2);
    tete->addWidget(libelle("Texte de pied du fichier", "Label_PiedFic"), 4, 2, 1, 4);
    tete->addWidget(CTX_EnteteFic, 5, 0, 1, 2);
    tete->addWidget(CTX_PiedFic, 5, 2, 1, 4);
    tete->setColumnStretch(3, 1);
    page->addWidget(libelle("Notes: $CPT = champ compteur", "Label_Notes"));

    FRM_Detail = new QGroupBox(QStringLiteral("Détail définition"), this);
    FRM_Detail->setObjectName(QStringLiteral("FRM_Detail"));
    auto *detail = new QVBoxLayout(FRM_Detail);
    DBG_Detail = named<BoundGrid>(FRM_Detail, QStringLiteral("DBG_Detail"));
    DBG_Detail->setColumns(
        {{QStringLiteral("TIMEX_DETAIL_NumDef"), QStringLiteral("N°"), CellType::Integer, 0, 0, 500},
         {QStringLiteral("TIMEX_DETAIL_NumEnreg"), QStringLiteral("N° enr."), CellType::Integer, 0, 0, 800},
         {QStringLiteral("TIMEX_DETAIL_PosDebut"), QStringLiteral("Pos."), CellType::Integer, 0, 0, 700},
         {QStringLiteral("TIMEX_DETAIL_NomChamp"), QStringLiteral("Champ (Liste F4)"), CellType::Edit, 25, 0,
          2600},
         {QStringLiteral("TIMEX_DETAIL_TypeChamp"), QStringLiteral("Type"), CellType::Edit, 1, 0, 600},
         {QStringLiteral("TIMEX_DETAIL_LongChamp"), QStringLiteral("Long."), CellType::Integer, 0, 0, 700},
         {QStringLiteral("TIMEX_DETAIL_Masque"), QStringLiteral("Masque"), CellType::Edit, 50, 0, 1800}});
    for (int c : {kNum, kEnreg, kPos})
        DBG_Detail->setColumnNumber(c, 0, -99999999, 99999999);
    DBG_Detail->setColumnNumber(kLong, 0, -32768, 32767);
    DBG_Detail->setDataSource(DBD_TIMEX_DETAIL);
    DBG_Detail->setAddRowOnEnter(false);
    DBG_Detail->setEditModePermanent(true);
    detail->addWidget(DBG_Detail);
    page->addWidget(FRM_Detail, 1);

    FRM_Liste = panneau(this, "FRM_Liste", "Liste des définitions");
    DBG_Liste = named<forms::DataGrid>(FRM_Liste, QStringLiteral("DBG_Liste"));
    DBG_Liste->setColumns({{QStringLiteral("TIMEX_LibDef"), QStringLiteral("Libellé"), 4000, -1}});
    DBG_Liste->setDataSource(DBD_TIMEX);
    FRM_Liste->layout()->addWidget(DBG_Liste);
    Cmd_Fermer_ListeDef = fermer(FRM_Liste, "Cmd_Fermer_ListeDef");

    FRM_Requetes = panneau(this, "FRM_Requetes", "Liste des requêtes");
    DBG_LSTREQ = named<forms::SpreadGrid>(FRM_Requetes, QStringLiteral("DBG_LSTREQ"));
    DBG_LSTREQ->setMaxCols(1);
    DBG_LSTREQ->setMaxRows(0);
    DBG_LSTREQ->setHeaderText(1, QStringLiteral("Noms requêtes"));
    DBG_LSTREQ->setColumnLocked(1, true);
    DBG_LSTREQ->setColWidthTwips(1, 3500);
    FRM_Requetes->layout()->addWidget(DBG_LSTREQ);
    Cmd_Fermer_ListeReq = fermer(FRM_Requetes, "Cmd_Fermer_ListeReq");

    FRM_Champs = panneau(this, "FRM_Champs", "Liste des champs");
    DBG_Champs = named<forms::SpreadGrid>(FRM_Champs, QStringLiteral("DBG_Champs"));
    DBG_Champs->setMaxCols(4);
    DBG_Champs->setMaxRows(0);
    const char *titres[] = {"Champs", "Type", "Long.", "Table"};
    const double largeurs[] = {2600, 600, 700, 1800};
    for (int c = 1; c <= 4; ++c) {
        DBG_Champs->setHeaderText(c, QString::fromUtf8(titres[c - 1]));
        DBG_Champs->setColumnLocked(c, true);
        DBG_Champs->setColWidthTwips(c, largeurs[c - 1]);
    }
    FRM_Champs->layout()->addWidget(DBG_Champs);
    Cmd_Fermer_ListeCh = fermer(FRM_Champs, "Cmd_Fermer_ListeCh");

    FRM_SQL = panneau(this, "FRM_SQL", "SQL");
    CTX_SQL = named<forms::MemoBox>(FRM_SQL, QStringLiteral("CTX_SQL"));
    CTX_SQL->setMaxLength(db::SavedQueryMaxLength);
    FRM_SQL->layout()->addWidget(CTX_SQL);
    Cmd_Fermer_TestSql = fermer(FRM_SQL, "Cmd_Fermer_TestSql");
    Cmd_TestSQL = forms::namedButton(FRM_SQL, "Cmd_TestSQL", "&Test SQL", "Tester la requête");
    Cmd_TestSQL->setAutoDefault(false);
    static_cast<QHBoxLayout *>(FRM_SQL->layout()->itemAt(FRM_SQL->layout()->count() - 1)->layout())
        ->insertWidget(0, Cmd_TestSQL);

    for (forms::PictureBox *p : {FRM_Liste, FRM_Requetes, FRM_Champs, FRM_SQL})
        cote->addWidget(p, 1);
    cote->addStretch();

    FRM_Cache = new QFrame(this);
    FRM_Cache->setObjectName(QStringLiteral("FRM_Cache"));
    auto *cache = new QHBoxLayout(FRM_Cache);
    Cmd_Champs = forms::namedButton(FRM_Cache, "Cmd_Champs", "Champs", nullptr);
    EMD_Execute = forms::namedButton(FRM_Cache, "EMD_Execute", "Exécuter", nullptr);
    cache->addWidget(Cmd_Champs);
    cache->addWidget(EMD_Execute);
    FRM_Cache->setVisible(false);
    page->addWidget(FRM_Cache);

    auto *barre = new QHBoxLayout;
    Cmd_Liste = forms::namedButton(this, "Cmd_Liste", "&Liste", "Liste des définitions");
    Cmd_ADD = forms::namedButton(this, "Cmd_ADD", "A&jout", "Saisir une nouvelle fiche");
    Cmd_Update = forms::namedButton(this, "Cmd_Update", "&Enreg.", "Enregistrer la saisie (F10)");
    Cmd_Annul = forms::namedButton(this, "Cmd_Annul", "A&nnul", "Annuler les modifications");
    Cmd_Delete = forms::namedButton(this, "Cmd_Delete", "&Suppr.", "Supprimer la fiche");
    CMD_REFRESH = forms::namedButton(this, "CMD_REFRESH", "Ac&tualiser", "Actualiser l'affichage");
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", "&Quit", nullptr);
    for (QPushButton *b : {Cmd_Liste, Cmd_ADD, Cmd_Update, Cmd_Annul, Cmd_Delete, CMD_REFRESH}) {
        b->setAutoDefault(false);
        barre->addWidget(b);
    }
    barre->addStretch();
    Cmd_Quitter->setAutoDefault(false);
    barre->addWidget(Cmd_Quitter);
    page->addLayout(barre);

    ui::installNumberField(CTX_NumDef, 0);
    for (forms::TextBox *t : {CTX_NumDef, CTX_LibDef, CTX_TypDef, CTX_Separ, CTX_NomReq, CTX_NomFASCII})
        ui::installSelectOnEntry(t);
    forms::setEnterMovesFocus(CTX_NomFASCII, false);
    for (QObject *o :
         {static_cast<QObject *>(CTX_NomReq), static_cast<QObject *>(CTX_NomFASCII),
          static_cast<QObject *>(CTX_SQL), static_cast<QObject *>(DBG_Liste->view()),
          static_cast<QObject *>(DBG_LSTREQ->view()), static_cast<QObject *>(DBG_Champs->view())})
        o->installEventFilter(this);

    connect(DBD_TIMEX, &forms::RecordControl::reposition, this, &FTIMEX::DBD_TIMEX_Reposition);
    connect(Cmd_ADD, &QPushButton::clicked, this, &FTIMEX::Cmd_ADD_Click);
    connect(Cmd_Update, &QPushButton::clicked, this, &FTIMEX::Cmd_Update_Click);
    connect(this, &forms::Form::saveRequested, this, [this] {
        if (Cmd_Update->isVisible() && Cmd_Update->isEnabled())
            Cmd_Update_Click();
    });
    connect(Cmd_Annul, &QPushButton::clicked, this, &FTIMEX::Cmd_Annul_Click);
    connect(Cmd_Delete, &QPushButton::clicked, this, &FTIMEX::Cmd_Delete_Click);
    connect(CMD_REFRESH, &QPushButton::clicked, this, &FTIMEX::CMD_REFRESH_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FTIMEX::Cmd_Quitter_Click);
    connect(Cmd_Liste, &QPushButton::clicked, this, &FTIMEX::Cmd_Liste_Click);
    connect(Cmd_SQL, &QPushButton::clicked, this, &FTIMEX::Cmd_SQL_Click);
    connect(CMD_Requetes, &QPushButton::clicked, this, &FTIMEX::CMD_Requetes_Click);
    connect(Cmd_TestSQL, &QPushButton::clicked, this, &FTIMEX::Cmd_TestSQL_Click);
    connect(Cmd_Champs, &QPushButton::clicked, this, &FTIMEX::Cmd_Champs_Click);
    connect(EMD_Execute, &QPushButton::clicked, this, &FTIMEX::EMD_Execute_Click);
    // Each close button sends Escape to its panel, which closes it.
    const auto echap = [](QWidget *cible) {
        cible->setFocus();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(cible, &e);
    };
    connect(Cmd_Fermer_ListeDef, &QPushButton::clicked, this, [this, echap] { echap(DBG_Liste->view()); });
    connect(Cmd_Fermer_ListeReq, &QPushButton::clicked, this, [this, echap] { echap(DBG_LSTREQ->view()); });
    connect(Cmd_Fermer_ListeCh, &QPushButton::clicked, this, [this, echap] { echap(DBG_Champs->view()); });
    connect(Cmd_Fermer_TestSql, &QPushButton::clicked, this, [this, echap] { echap(CTX_SQL); });
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyDown(keyCode); });
    connect(DBG_LSTREQ, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_LSTREQ_KeyDown(keyCode); });
    connect(DBG_Champs, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Champs_KeyDown(keyCode); });
    connect(DBG_Detail, &forms::SpreadGrid::change, this, &FTIMEX::DBG_Detail_Change);
    connect(DBG_Detail, &forms::SpreadGrid::leaveCell, this, &FTIMEX::DBG_Detail_LeaveCell);
    connect(DBG_Detail, &forms::GridBase::cellClicked, this, &FTIMEX::DBG_Detail_Click);
    connect(DBG_Detail, &forms::GridBase::keyDown, this, &FTIMEX::DBG_Detail_KeyDown);
    connect(DBG_Detail, &BoundGrid::writeRefused, this,
            [](int, BoundGrid::Refusal, const QString &description) { forms::messageBox(description); });
    connect(qApp, &QApplication::focusChanged, this, &FTIMEX::focusChanged);
    // Quit leaves without a question about what was typed, as the window always did.
    ui::Garder_Fermeture(this, [] { return true; });
    resize(1180, 720);
}

FTIMEX::~FTIMEX()
{
    disconnect(qApp, &QApplication::focusChanged, this, &FTIMEX::focusChanged);
    forms::silenceGrids(this);
}

template <typename F> bool FTIMEX::piege(const char *procedure, F f)
{
    try {
        f();
        return true;
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FTIMEX/") + QLatin1String(procedure),
                                      core::currentErrorInfo()));
        return false;
    }
}

void FTIMEX::Form_Load()
{
    core::Context &c = core::ctx();
    bool charge = piege("form_load", [&] {
        ui::Dimensionner_Form(this);
        ui::Centrer_Sous_Bandeau(this);
        if (const core::MENUVSKR *bande = core::bandeau(); bande && bande->isVisible())
            move(x(), bande->frameGeometry().bottom() + 1);
        ui::Init_Data_Form(this, c.Db_Appli.get());
        Nouvelle_Requete = false;
        m_caption = windowTitle();
        Charger_Liste_Requetes();
        ui::Sep_Decimal_Grilles(this);
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_TIMEX"));
        m_caption = windowTitle();
        m_charge = true;
        DBD_TIMEX->refresh();
        if (!DBD_TIMEX->hasRecord())
            DBD_TIMEX_Reposition();
    });
    if (!charge)
        Niveau_Acces = core::Acces_Lecture; // rights unknown: nothing is written
    m_charge = true;
    if (Niveau_Acces < core::Acces_Complet) {
        DBD_TIMEX->setReadOnly(true);
        DBD_TIMEX_DETAIL->setReadOnly(true);
        DBG_Detail->setReadOnly(true);
    }
    piege("form_load", [&] { ui::Aspect_Plat(this); });
    CTX_NumDef->setFocus();
}

void FTIMEX::Form_Activate()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    piege("form_activate", [&] {
        ui::Activation_Form(this, core::ctx().Rep_Appli + core::ctx().Nom_Appli);
        ui::Couleurs_Boutons(this);
    });
}

void FTIMEX::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_charge)
        Form_Activate();
}

void FTIMEX::closeEvent(QCloseEvent *event)
{
    forms::Form::closeEvent(event);
    if (event->isAccepted())
        Form_Unload();
}

void FTIMEX::Form_Unload()
{
    if (m_decharge)
        return;
    m_decharge = true;
    piege("form_unload", [&] { ui::Liberer_Combos(this); });
}

void FTIMEX::Positionner(qint16 numDef)
{
    DBD_TIMEX->refresh();
    db::Recordset *rs = DBD_TIMEX->recordset();
    if (rs && !(rs->bof() && rs->eof()) && rs->findFirst(QStringLiteral("TIMEX_NumDef = ?"), {int(numDef)}))
        DBD_TIMEX->setBookmark(rs->bookmark());
}

int FTIMEX::numDefCourant() const
{
    return CTX_NumDef->text().trimmed().toInt();
}

// --- Panels

void FTIMEX::montrer(QWidget *p)
{
    p->setVisible(true);
    p->raise();
}

void FTIMEX::cacher(QWidget *p)
{
    if (p->isHidden())
        return;
    p->lower();
    p->setVisible(false);
}

void FTIMEX::cacherPanneaux()
{
    for (QWidget *p : {static_cast<QWidget *>(FRM_Liste), static_cast<QWidget *>(FRM_Requetes),
                       static_cast<QWidget *>(FRM_Champs), static_cast<QWidget *>(FRM_SQL)})
        cacher(p);
}

// --- The definition shown

void FTIMEX::viderDetail()
{
    DBD_TIMEX_DETAIL->setRecordSource(kDetail, {0});
    DBG_Detail->showNoRows();
}

void FTIMEX::chargerDetail(qint16 numDef)
{
    DBD_TIMEX_DETAIL->setRecordSource(kDetail, {int(numDef)});
    DBG_Detail->reload();
    if (Niveau_Acces < core::Acces_Complet)
        DBG_Detail->setReadOnly(true);
}

void FTIMEX::DBD_TIMEX_Reposition()
{
    if (!m_charge)
        return;
    m_numCharge =
        DBD_TIMEX->hasRecord() ? qint16(DBD_TIMEX->value(QStringLiteral("TIMEX_NumDef")).toInt()) : 0;
    // Errors are passed over: a definition whose query is gone keeps what was shown before.
    try {
        if (DBD_TIMEX->hasRecord())
            chargerDetail(m_numCharge);
        else
            viderDetail();
        if (DBD_TIMEX->hasRecord())
            Charger_Requete(DBD_TIMEX->value(QStringLiteral("TIMEX_Requete")).toString());
    } catch (const std::exception &) {
    }
}

void FTIMEX::Charger_Requete(const QString &nom)
{
    const std::optional<QString> stocke = Requete_Existe(m_requetes, nom);
    const QString vrai = stocke.value_or(nom);
    const QString sql = db::querySql(*core::ctx().Db_Appli, vrai); // throws for an unknown name
    if (CTX_NomReq->text() != vrai) {
        const bool change = CTX_NomReq->dataChanged();
        CTX_NomReq->setText(vrai);
        CTX_NomReq->setDataChanged(change);
    }
    CTX_SQL->setPlainText(sql);
    m_colonnes.clear();
    DBG_Champs->setMaxRows(0);
    m_colonnes = db::queryColumns(*core::ctx().Db_Appli, vrai);
    DBG_Champs->setMaxRows(int(m_colonnes.size()));
    for (int i = 0; i < m_colonnes.size(); ++i) {
        const db::QueryColumn &c = m_colonnes.at(i);
        DBG_Champs->setCellText(i + 1, 1, c.name);
        DBG_Champs->setCellText(i + 1, 2, Type_Champ(c.type));
        DBG_Champs->setCellText(i + 1, 3, QString::number(c.size));
        DBG_Champs->setCellText(i + 1, 4, c.sourceTable);
    }
}

void FTIMEX::Charger_Liste_Requetes()
{
    m_requetes = exchange::Charger_Liste_Requetes(*core::ctx().Db_Appli);
    DBG_LSTREQ->setMaxRows(int(m_requetes.size()));
    for (int i = 0; i < m_requetes.size(); ++i)
        DBG_LSTREQ->setCellText(i + 1, 1, m_requetes.at(i));
}

bool FTIMEX::Controle_Definition()
{
    switch (exchange::Controle_Definition(CTX_NomReq->text(), CTX_TypDef->text(), CTX_NomFASCII->text())) {
    case Manque::Requete:
        forms::beep();
        CTX_NomReq->setFocus();
        message("Saisie obligatoire.");
        return false;
    case Manque::Type:
        forms::beep();
        CTX_TypDef->setFocus();
        return false;
    case Manque::Fichier:
        forms::beep();
        message("Saisie obligatoire.");
        CTX_NomFASCII->setFocus();
        return false;
    case Manque::Aucun:
        break;
    }
    return true;
}

bool FTIMEX::Tester_SQL(const QString &sql)
{
    const QString erreur = exchange::Tester_SQL(*core::ctx().Db_Appli, sql);
    if (erreur.isEmpty())
        return true;
    forms::messageBox(erreur);
    return false;
}

// --- The band

void FTIMEX::nouvelleDefinition()
{
    DBD_TIMEX->addNew();
    setWindowTitle(m_caption + QStringLiteral(" (Création)"));
    m_creation = true;
    CTX_SQL->clear();
    Nouvelle_Requete = false;
    viderDetail();
    CTX_NumDef->setText(QString::number(NumDef_Suivant(*core::ctx().Db_Appli)));
    CTX_NumDef->setDataChanged(true);
    CTX_NumDef->setFocus();
}

bool FTIMEX::refusEnCreation()
{
    if (!m_creation)
        return false;
    forms::beep();
    CTX_NumDef->setFocus();
    return true;
}

void FTIMEX::Cmd_ADD_Click()
{
    if (refusEnCreation() || !core::Ecriture_Autorisee(this))
        return;
    piege("cmd_add_click", [&] { nouvelleDefinition(); });
}

void FTIMEX::Cmd_Update_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    forms::commitEdits(this);
    if (!Controle_Definition())
        return;
    const bool nouveau = m_creation;
    const qint16 numero = qint16(numDefCourant());
    const QString sql = CTX_SQL->toPlainText();
    const QString nom = CTX_NomReq->text();
    const QString erreur = exchange::Tester_SQL(*core::ctx().Db_Appli, sql);
    if (!erreur.isEmpty()) {
        forms::messageBox(erreur);
        montrer(FRM_SQL);
        CTX_SQL->setFocus();
        return;
    }
    const bool creee = Nouvelle_Requete;
    const qint16 ancien = m_numCharge;
    try {
        db::Database &base = *core::ctx().Db_Appli;
        db::Transaction t(base);
        Enregistrer_Requete(base, nom, sql, creee);
        if (!DBD_TIMEX->update())
            return; // refused (rights): nothing written
        if (!nouveau)
            Renumeroter_Champs(base, ancien, numero);
        t.commit();
    } catch (const std::exception &e) {
        const auto *dbe = dynamic_cast<const db::DbError *>(&e);
        forms::messageBox(dbe ? dbe->description() : QString::fromUtf8(e.what()));
        CTX_NumDef->setFocus();
        return;
    }
    piege("cmd_update_click", [&] {
        setWindowTitle(m_caption);
        m_creation = false;
        cacherPanneaux();
        Positionner(numero);
        if (creee)
            Charger_Liste_Requetes();
        Nouvelle_Requete = false;
        if (nouveau) {
            DBG_Detail->setFocus();
            DBG_Detail->setActiveCell(1, kEnreg);
        } else {
            CTX_NumDef->setFocus();
        }
    });
}

void FTIMEX::Cmd_Annul_Click()
{
    piege("cmd_annul_click", [&] {
        DBD_TIMEX->cancelUpdate();
        m_creation = false;
        setWindowTitle(m_caption);
        Nouvelle_Requete = false;
        if (exchange::NumDef_Suivant(*core::ctx().Db_Appli) > 1) {
            if (m_numCharge > 0)
                Positionner(m_numCharge);
            else
                DBD_TIMEX->refresh();
        } else if (core::niveauForm(this) >= core::Acces_Complet) {
            nouvelleDefinition();
        }
    });
}

void FTIMEX::Cmd_Delete_Click()
{
    if (refusEnCreation() || !core::Ecriture_Autorisee(this))
        return;
    if (forms::messageBox(QStringLiteral("Confirmer la suppression"), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::Question) != QMessageBox::Yes) {
        CTX_NumDef->setFocus();
        return;
    }
    if (!DBD_TIMEX->hasRecord()) {
        Cmd_ADD->setFocus();
        return;
    }
    const int position = DBD_TIMEX->absolutePosition();
    piege("cmd_delete_click", [&] {
        DBD_TIMEX->cancelUpdate();
        Supprimer_Definition(*core::ctx().Db_Appli, m_numCharge);
    });
    piege("cmd_delete_click", [&] {
        DBD_TIMEX->refresh();
        if (DBD_TIMEX->hasRecord() && !DBD_TIMEX->moveTo(position))
            DBD_TIMEX->moveLast();
    });
    CTX_NumDef->setFocus();
}

void FTIMEX::CMD_REFRESH_Click()
{
    piege("cmd_refresh_click", [&] {
        if (DBD_TIMEX->hasRecord() && !m_creation)
            chargerDetail(m_numCharge);
        else
            viderDetail();
        DBG_Detail->setFocus();
    });
}

void FTIMEX::Cmd_Quitter_Click()
{
    QApplication::restoreOverrideCursor();
    close();
}

void FTIMEX::Cmd_Liste_Click()
{
    montrer(FRM_Liste);
    DBG_Liste->setFocus();
}

void FTIMEX::Cmd_SQL_Click()
{
    if (CTX_NomReq->text().isEmpty()) {
        CTX_NomReq->setFocus();
        return;
    }
    montrer(FRM_SQL);
    CTX_SQL->setFocus();
}

void FTIMEX::CMD_Requetes_Click()
{
    if (FRM_Requetes->isHidden())
        montrer(FRM_Requetes);
    else
        cacher(FRM_Requetes);
    if (!FRM_Requetes->isHidden())
        DBG_LSTREQ->setFocus();
}

void FTIMEX::Cmd_TestSQL_Click()
{
    Tester_SQL(CTX_SQL->toPlainText());
    CTX_SQL->setFocus();
}

void FTIMEX::Cmd_Champs_Click()
{
    if (CTX_NomReq->text().isEmpty()) {
        CTX_NomReq->setFocus();
        return;
    }
    if (FRM_Champs->isHidden())
        montrer(FRM_Champs);
    else
        cacher(FRM_Champs);
    if (!FRM_Champs->isHidden())
        DBG_Champs->setFocus();
}

void FTIMEX::EMD_Execute_Click()
{
    if (CTX_NumDef->text().trimmed().isEmpty())
        return;
    piege("emd_execute_click", [&] { Executer_Definition(*core::ctx().Db_Appli, qint16(numDefCourant())); });
}

// --- The fields

void FTIMEX::CTX_NomReq_KeyDown_F4()
{
    montrer(FRM_Requetes);
    int ligne = m_requetes.isEmpty() ? 0 : 1;
    if (!CTX_NomReq->text().isEmpty())
        for (int i = 0; i < m_requetes.size(); ++i)
            if (m_requetes.at(i) == CTX_NomReq->text())
                ligne = i + 1;
    if (ligne > 0)
        DBG_LSTREQ->setActiveCell(ligne, 1);
    DBG_LSTREQ->setFocus();
}

void FTIMEX::CTX_NomReq_LostFocus()
{
    const QString nom = CTX_NomReq->text();
    if (nom.isEmpty() || m_controle)
        return;
    // Moving to the query list or the SQL text is not leaving the name.
    const QWidget *vers = QApplication::focusWidget();
    if (dedans(vers, FRM_Requetes))
        return;
    m_controle = true;
    piege("ctx_nomreq_lostfocus", [&] {
        if (Requete_Existe(m_requetes, nom)) {
            Nouvelle_Requete = false;
            Charger_Requete(nom);
        } else if (!Nouvelle_Requete) {
            if (forms::messageBox(QStringLiteral("Création d'une nouvelle requête?"),
                                  QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Question) == QMessageBox::Yes) {
                Nouvelle_Requete = true;
                CTX_SQL->clear();
                m_colonnes.clear();
                DBG_Champs->setMaxRows(0);
                Cmd_SQL_Click();
            } else {
                Nouvelle_Requete = false;
                CTX_NomReq->clear();
                CTX_NomReq->setFocus();
            }
        }
    });
    m_controle = false;
}

void FTIMEX::CTX_TypDef_LostFocus()
{
    const QString texte = CTX_TypDef->text();
    if (texte.isEmpty())
        return;
    if (const std::optional<QString> type = Type_Definition(texte)) {
        if (*type != texte)
            CTX_TypDef->setText(*type);
        return;
    }
    forms::beep();
    message("Valeurs attandues : E (export); I (Import)");
    CTX_TypDef->clear();
    CTX_TypDef->setFocus();
}

void FTIMEX::CTX_NumDef_LostFocus()
{
    // Nothing shown (an empty table) is nothing to number.
    if (!CTX_NumDef->text().trimmed().isEmpty() || (!DBD_TIMEX->hasRecord() && !m_creation))
        return;
    forms::beep();
    CTX_NumDef->setText(QStringLiteral("0"));
    CTX_NumDef->setFocus();
}

void FTIMEX::CTX_NomFASCII_KeyPress_Enter()
{
    if (m_creation) {
        if (Controle_Definition())
            Cmd_Update->setFocus();
        return;
    }
    focusNextChild();
}

// --- The lists

void FTIMEX::DBG_Liste_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyReturn && *keyCode != forms::KeyEscape)
        return;
    *keyCode = 0;
    cacher(FRM_Liste);
    CTX_NumDef->setFocus();
}

void FTIMEX::DBG_LSTREQ_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyReturn && *keyCode != forms::KeyEscape)
        return;
    const bool prendre = *keyCode == forms::KeyReturn;
    *keyCode = 0;
    piege("dbg_lstreq_keydown", [&] {
        const int row = DBG_LSTREQ->activeRow();
        if (prendre && row >= 1 && !DBG_LSTREQ->cellText(row, 1).isEmpty()) {
            const QString nom = DBG_LSTREQ->cellText(row, 1);
            CTX_NomReq->setText(nom);
            CTX_NomReq->setDataChanged(true);
            Nouvelle_Requete = false;
            Charger_Requete(nom);
        }
    });
    cacher(FRM_Requetes);
    m_controle = true; // the name was just taken from the list
    CTX_NomReq->setFocus();
    m_controle = false;
}

void FTIMEX::DBG_Champs_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        cacher(FRM_Champs);
        DBG_Detail->setFocus();
        return;
    }
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    piege("dbg_champs_keydown", [&] {
        const int ligne = DBG_Champs->activeRow();
        const int row = DBG_Detail->activeRow();
        if (ligne >= 1 && row >= 1 && Niveau_Acces >= core::Acces_Complet) {
            DBG_Detail->setCellText(row, kChamp, DBG_Champs->cellText(ligne, 1));
            DBG_Detail->setCellText(row, kType, DBG_Champs->cellText(ligne, 2));
            DBG_Detail->setCellText(row, kLong, DBG_Champs->cellText(ligne, 3));
            for (int c : {kChamp, kType, kLong})
                DBG_Detail->markCellChanged(row, c);
            DBG_Detail_Change(row, kChamp);
        }
    });
    cacher(FRM_Champs);
    DBG_Detail->setFocus();
}

// --- The detail grid

void FTIMEX::DBG_Detail_Change(int row, int)
{
    if (row >= 1 && DBG_Detail->cellText(row, kNum).isEmpty()) {
        DBG_Detail->setCellText(row, kNum, CTX_NumDef->text());
        DBG_Detail->markCellChanged(row, kNum);
    }
}

void FTIMEX::chainer(int rowQuitte, int row)
{
    if (rowQuitte < 1 || row < 1 || row > DBG_Detail->maxRows())
        return;
    if (DBG_Detail->cellText(row, kNum).isEmpty() && !DBG_Detail->cellText(rowQuitte, kNum).isEmpty()) {
        DBG_Detail->setCellText(row, kNum, CTX_NumDef->text());
        DBG_Detail->markCellChanged(row, kNum);
    }
    if (!DBG_Detail->cellText(rowQuitte, kChamp).isEmpty() && DBG_Detail->cellText(row, kChamp).isEmpty()) {
        DBG_Detail->setCellText(row, kEnreg, DBG_Detail->cellText(rowQuitte, kEnreg));
        DBG_Detail->setCellText(row, kPos,
                                QString::number(DBG_Detail->cellText(rowQuitte, kPos).toInt() +
                                                DBG_Detail->cellText(rowQuitte, kLong).toInt()));
        DBG_Detail->markCellChanged(row, kEnreg);
        DBG_Detail->markCellChanged(row, kPos);
    }
}

void FTIMEX::DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    if (row < 1 || (row == newRow && col == newCol))
        return;
    if (col == kChamp && !DBG_Detail->cellText(row, kChamp).isEmpty()) {
        const QString nom = DBG_Detail->cellText(row, kChamp);
        const Champ_Saisi s = Analyser_Champ(nom, DBG_Detail->cellText(row, kType), m_colonnes);
        if (!s.connu) {
            forms::beep();
            *cancel = true;
            QTimer::singleShot(0, this, [this] {
                montrer(FRM_Champs);
                DBG_Champs->setFocus();
            });
            return;
        }
        if (s.type) {
            DBG_Detail->setCellText(row, kType, *s.type);
            DBG_Detail->markCellChanged(row, kType);
        }
        if (s.longueur) {
            DBG_Detail->setCellText(row, kLong, QString::number(*s.longueur));
            DBG_Detail->markCellChanged(row, kLong);
        }
        if (s.masque) {
            DBG_Detail->setCellText(row, kMasque, *s.masque);
            DBG_Detail->markCellChanged(row, kMasque);
        }
    }
    if (newRow == row || newRow < 1)
        return;
    if (FRM_Champs->isHidden() && DBG_Detail->cellText(row, kChamp).isEmpty()) {
        // A row left without a field goes; the cursor then goes where the user sent it.
        *cancel = true;
        QTimer::singleShot(0, this, [this, row, newRow, newCol] {
            if (row > DBG_Detail->maxRows() || !DBG_Detail->cellText(row, kChamp).isEmpty())
                return;
            const int apres = newRow > row ? newRow - 1 : newRow;
            if (DBG_Detail->maxRows() == 1 && DBG_Detail->isNewRow(row))
                return; // the grid keeps its one empty row
            DBG_Detail->setEditMode(false);
            if (DBG_Detail->isNewRow(row) && !DBG_Detail->rowChanged(row))
                DBG_Detail->deleteRows(row, row);
            else if (core::Ecriture_Autorisee(this))
                DBG_Detail->deleteRows(row, row);
            DBG_Detail->setActiveCell(std::clamp(apres, 1, DBG_Detail->maxRows()), std::max(newCol, 1));
        });
        return;
    }
    chainer(row, newRow);
}

void FTIMEX::refuserDetail()
{
    forms::beep();
    CTX_NumDef->setFocus();
    message("Enregistrer d'abord votre définition par F10");
}

void FTIMEX::DBG_Detail_Click(int row, int col)
{
    if (m_creation) {
        refuserDetail();
        return;
    }
    if (row < 1)
        return;
    ui::Grille_Select_Ligne(DBG_Detail, row, col);
}

void FTIMEX::nouvelleLigne()
{
    const int row = DBG_Detail->activeRow();
    if (row < 1 || DBG_Detail->cellText(row, kChamp).isEmpty())
        return;
    if (DBG_Detail->editMode())
        DBG_Detail->setEditMode(false);
    if (!DBG_Detail->addRow())
        return;
    const int nouvelle = DBG_Detail->maxRows();
    chainer(row, nouvelle);
    DBG_Detail->setActiveCell(nouvelle, kEnreg);
}

void FTIMEX::DBG_Detail_KeyDown(int *keyCode, Qt::KeyboardModifiers)
{
    piege("dbg_detail_keydown", [&] {
        const int row = DBG_Detail->activeRow();
        const int col = DBG_Detail->activeCol();
        if (row < 1)
            return;
        switch (*keyCode) {
        case forms::KeyF4:
            if (col == kChamp) {
                *keyCode = 0;
                if (DBG_Detail->editMode())
                    DBG_Detail->setEditMode(false);
                montrer(FRM_Champs);
                DBG_Champs->setFocus();
            }
            return;
        case forms::KeyDelete: {
            if (!DBG_Detail->isBlockSelected())
                return; // Delete in a cell clears it
            *keyCode = 0;
            if (!core::Ecriture_Autorisee(this))
                return;
            const QRect block = DBG_Detail->block();
            if (forms::messageBox(QStringLiteral("Confirmez-vous la suppression?"),
                                  QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Question) != QMessageBox::Yes)
                return;
            DBG_Detail->deleteRows(block.top(), block.bottom());
            DBG_Detail->clearBlock();
            DBG_Detail->setActiveCell(std::min(block.top(), DBG_Detail->maxRows()), kEnreg);
            return;
        }
        case forms::KeyInsert:
            if (!DBG_Detail->isBlockSelected() || !core::Ecriture_Autorisee(this))
                return;
            *keyCode = 0;
            DBG_Detail->clearBlock();
            DBG_Detail->insertNewRow(row);
            DBG_Detail->setActiveCell(row, kEnreg);
            return;
        case forms::KeyDown:
        case forms::KeyReturn:
            if (row == DBG_Detail->maxRows() && (*keyCode == forms::KeyDown || col == kMasque)) {
                *keyCode = 0;
                if (Niveau_Acces >= core::Acces_Complet)
                    nouvelleLigne();
            }
            return;
        default:
            return;
        }
    });
}

void FTIMEX::DBG_Detail_GotFocus()
{
    if (m_creation)
        return;
    if (DBG_Detail->knownRows() == 1 && DBG_Detail->isNewRow(1) && DBG_Detail->activeRow() < 1)
        DBG_Detail->setActiveCell(1, kEnreg);
}

void FTIMEX::focusChanged(QWidget *old, QWidget *now)
{
    if (!m_charge || m_decharge)
        return;
    if (old == CTX_NomReq && now != CTX_NomReq && now && dedans(now, this))
        CTX_NomReq_LostFocus();
    if (old == CTX_TypDef && now != CTX_TypDef && now && dedans(now, this))
        CTX_TypDef_LostFocus();
    if (old == CTX_NumDef && now != CTX_NumDef && now && dedans(now, this))
        CTX_NumDef_LostFocus();
    if (!dedans(old, DBG_Detail) && dedans(now, DBG_Detail)) {
        // A click or a Tab into the fields of a definition not yet saved: refused once the
        // focus has settled.
        if (m_creation)
            QTimer::singleShot(0, this, [this] {
                if (m_creation && dedans(QApplication::focusWidget(), DBG_Detail))
                    refuserDetail();
            });
        else
            DBG_Detail_GotFocus();
    }
    // A list panel hides when its list loses the focus (not for a message over the window).
    if (now && dedans(now, this)) {
        const std::pair<QWidget *, QWidget *> listes[] = {
            {DBG_Liste, FRM_Liste}, {DBG_LSTREQ, FRM_Requetes}, {DBG_Champs, FRM_Champs}};
        for (const auto &[liste, panneau] : listes)
            if (dedans(old, liste) && !dedans(now, panneau))
                cacher(panneau);
    }
}

bool FTIMEX::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return forms::Form::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool entree = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == CTX_NomReq && key->key() == Qt::Key_F4) {
        CTX_NomReq_KeyDown_F4();
        return true;
    }
    if (watched == CTX_NomFASCII && entree) {
        CTX_NomFASCII_KeyPress_Enter();
        return true;
    }
    if (watched == CTX_SQL && key->key() == Qt::Key_Escape) {
        cacher(FRM_SQL);
        CTX_NomReq->setFocus();
        return true;
    }
    return forms::Form::eventFilter(watched, event);
}

void ouvrirFTIMEX()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *window = new FTIMEX(QApplication::activeWindow());
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->Form_Load();
    window->show();
}

} // namespace exchange
