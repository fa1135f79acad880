#include "reference/fpersvsk.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/settings.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "reference/sortie_p.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/keyfilters.h"
#include "ui/listops.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace reference {

// --- Rules

void regleLibelle(DefinitionChamp &d)
{
    if (!d.lib.isEmpty())
        return;
    d.typ.clear();
    d.dec = QStringLiteral("0");
    d.lng = QStringLiteral("0");
    d.tab.clear();
}

EffetType regleType(DefinitionChamp &d, int taille)
{
    EffetType e;
    d.typ = d.typ.toUpper();
    if (d.lib.isEmpty()) {
        d.typ.clear();
        d.dec = QStringLiteral("0");
        d.lng = QStringLiteral("0");
        e.typActif = e.decActif = e.lngActif = true;
        return e;
    }
    if (d.typ.isEmpty()) {
        e.bip = true;
        d.typ = QStringLiteral("C");
    }
    if (d.typ == QLatin1String("C")) {
        const std::optional<qint64> longueur = nombreEnTete(d.lng);
        if (!longueur || *longueur == 0)
            d.lng = QString::number(taille);
        d.dec = QStringLiteral("0");
        e.decActif = false;
        e.lngActif = true;
        e.focus = BoiteChamp::Longueur;
    } else if (d.typ == QLatin1String("N")) {
        d.lng = QStringLiteral("15");
        e.lngActif = false;
        e.decActif = true;
        e.focus = BoiteChamp::Decimales;
    } else if (d.typ == QLatin1String("D")) {
        d.dec = QStringLiteral("0");
        d.lng = QStringLiteral("10");
        e.decActif = e.lngActif = false;
    }
    return e;
}

void regleLongueur(DefinitionChamp &d, int taille)
{
    if (d.lng.isEmpty()) {
        d.lng = QStringLiteral("0");
        return;
    }
    const std::optional<qint64> longueur = nombreEnTete(d.lng);
    if (longueur && *longueur > taille)
        d.lng = QString::number(taille);
}

void regleDecimales(DefinitionChamp &d)
{
    if (d.dec.isEmpty())
        d.dec = QStringLiteral("0");
}

ActivationChamp activationChamp(const QString &lib, const QString &typ)
{
    ActivationChamp a;
    if (lib.isEmpty())
        return a;
    const QString t = typ.toUpper();
    if (t == QLatin1String("C"))
        a.decActif = false;
    else if (t == QLatin1String("N"))
        a.lngActif = false;
    else if (t == QLatin1String("D"))
        a.decActif = a.lngActif = false;
    return a;
}

int Taille_Champ_User(db::Database &database, int n)
{
    const QString name = QStringLiteral("TAFF_USER%1").arg(n);
    const db::TableDef def = database.tableDefs().table(QStringLiteral("TAFF"));
    const db::ColumnDef *column = def.column(name);
    if (!column)
        throw db::DbError(db::ErrItemNotFound,
                          QStringLiteral("Élément non trouvé dans cette collection : %1").arg(name));
    return column->size;
}

// --- The window

namespace {
using forms::named;

forms::TextBox *texte(QWidget *parent, const QString &name, const QString &field, int maxLength,
                      int index = -1)
{
    auto *box = named<forms::TextBox>(parent, name);
    box->setDataField(field);
    box->setMaxLength(maxLength);
    if (index >= 0)
        box->setProperty("Index", index);
    return box;
}

QLabel *libelle(QWidget *parent, const QString &caption)
{
    return new QLabel(caption, parent);
}
} // namespace

FPERSVSK::FPERSVSK(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FPERSVSK"));
    setWindowTitle(QStringLiteral("VOLSKAR: Personnalisation"));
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

    auto *layout = new QVBoxLayout(this);
    SSTab1 = named<forms::TabControl>(this, QStringLiteral("SSTab1"));
    layout->addWidget(SSTab1);

    // Page "Général": the company header and the customer and standard-job labels.
    auto *general = new QWidget;
    {
        auto *g = new QGridLayout(general);
        CTX_PAR_TITRESOC =
            texte(general, QStringLiteral("CTX_PAR_TITRESOC"), QStringLiteral("TPAR_TITRESOC"), 40);
        CTX_TPAR_ADR1 = texte(general, QStringLiteral("CTX_TPAR_ADR1"), QStringLiteral("TPAR_ADR1"), 40);
        CTX_TPAR_ADR2 = texte(general, QStringLiteral("CTX_TPAR_ADR2"), QStringLiteral("TPAR_ADR2"), 40);
        CTX_TPAR_CODP = texte(general, QStringLiteral("CTX_TPAR_CODP"), QStringLiteral("TPAR_CODP"), 40);
        CTX_TPAR_Ville = texte(general, QStringLiteral("CTX_TPAR_Ville"), QStringLiteral("TPAR_VILLE"), 40);
        CTX_DatEchQual = named<forms::DateField>(general, QStringLiteral("CTX_DatEchQual"));
        CTX_DatEchQual->setDataField(QStringLiteral("TPAR_DatEchQual"));
        g->addWidget(libelle(general, QStringLiteral("Nom de la société (titre des états) ")), 0, 0);
        g->addWidget(CTX_PAR_TITRESOC, 0, 1, 1, 2);
        g->addWidget(libelle(general, QStringLiteral("Adresse")), 1, 0);
        g->addWidget(CTX_TPAR_ADR1, 1, 1, 1, 2);
        g->addWidget(CTX_TPAR_ADR2, 2, 1, 1, 2);
        g->addWidget(CTX_TPAR_CODP, 3, 1);
        g->addWidget(CTX_TPAR_Ville, 3, 2);
        g->addWidget(libelle(general, QStringLiteral("Date échéance qualif.")), 4, 0);
        g->addWidget(CTX_DatEchQual, 4, 1);

        auto *cli = named<QGroupBox>(general, QStringLiteral("Frm_CliUser"));
        cli->setTitle(QStringLiteral("Champs paramétrables clients"));
        auto *c = new QVBoxLayout(cli);
        for (int i = 0; i < 5; ++i) {
            m_cliUser.append(texte(cli, QStringLiteral("CTX_PAR_CLIUSER"),
                                   QStringLiteral("TPAR_CLIUSER%1").arg(i + 1), 15, i));
            c->addWidget(m_cliUser.last());
        }
        g->addWidget(cli, 5, 0, 1, 2);
        auto *afs = named<QGroupBox>(general, QStringLiteral("Frm_AfsUser"));
        afs->setTitle(QStringLiteral("Champs paramétrables affaires standard"));
        auto *a = new QVBoxLayout(afs);
        for (int i = 0; i < 2; ++i) {
            m_afsUser.append(texte(afs, QStringLiteral("CTX_PAR_AFFSUSER"),
                                   QStringLiteral("TPAR_AFSUSER%1_LIB").arg(i + 1), 15, i));
            a->addWidget(m_afsUser.last());
        }
        a->addStretch();
        g->addWidget(afs, 5, 2);
    }
    SSTab1->addTab(general, QStringLiteral("Général"));

    // Page "Champs affaire sur mesure": the 22 definitions, the ten check-box labels beside them.
    auto *champs = new QWidget;
    {
        auto *h = new QHBoxLayout(champs);
        auto *typed = named<QGroupBox>(champs, QStringLiteral("Frm_ChampsTexte"));
        typed->setTitle(QStringLiteral("Champs texte"));
        auto *g = new QGridLayout(typed);
        g->setVerticalSpacing(1);
        const char *headings[] = {"Libellé", "Type", "Déc.", "Long.", "Réf. table"};
        for (int col = 0; col < 5; ++col)
            g->addWidget(libelle(typed, QString::fromUtf8(headings[col])), 0, col + 1);
        for (int i = 0; i < 22; ++i) {
            const QString field = QStringLiteral("TPAR_AFFUSER%1_").arg(i + 1);
            m_lib.append(texte(typed, QStringLiteral("CTX_USER_LIB"), field + QStringLiteral("LIB"), 15, i));
            m_typ.append(texte(typed, QStringLiteral("CTX_USER_TYP"), field + QStringLiteral("TYP"), 1, i));
            m_dec.append(texte(typed, QStringLiteral("CTX_USER_DEC"), field + QStringLiteral("DEC"), 2, i));
            m_lng.append(texte(typed, QStringLiteral("CTX_USER_LNG"), field + QStringLiteral("LNG"), 2, i));
            m_tab.append(texte(typed, QStringLiteral("CTX_USER_TAB"), field + QStringLiteral("TAB"), 10, i));
            g->addWidget(libelle(typed, QString::number(i + 1)), i + 1, 0);
            int col = 1;
            for (forms::TextBox *box : {m_lib[i], m_typ[i], m_dec[i], m_lng[i], m_tab[i]})
                g->addWidget(box, i + 1, col++);
            ui::installNumberField(m_dec[i], 0);
            ui::installNumberField(m_lng[i], 0);
            surSortie(m_lib[i], [this, i] { CTX_USER_LIB_LostFocus(i); });
            surSortie(m_typ[i], [this, i] { CTX_USER_TYP_LostFocus(i); });
            surSortie(m_lng[i], [this, i] { CTX_USER_LNG_LostFocus(i); });
            surSortie(m_dec[i], [this, i] { CTX_USER_DEC_LostFocus(i); });
        }
        h->addWidget(typed, 3);
        auto *boxes = named<QGroupBox>(champs, QStringLiteral("Frm_CasesACocher"));
        boxes->setTitle(QStringLiteral("Cases à cocher"));
        auto *b = new QGridLayout(boxes);
        for (int i = 0; i < 10; ++i) {
            m_chkLib.append(texte(boxes, QStringLiteral("CHK_USER_LIB"),
                                  QStringLiteral("TPAR_AffUserX%1_LIB").arg(i + 1), 15, i));
            b->addWidget(libelle(boxes, QString::number(i + 1)), i, 0);
            b->addWidget(m_chkLib[i], i, 1);
        }
        b->setRowStretch(10, 1);
        h->addWidget(boxes, 1);
    }
    SSTab1->addTab(champs, QStringLiteral("Champs affaire sur mesure"));

    auto *bar = named<forms::PictureBox>(this, QStringLiteral("Frm_Boutons"));
    {
        auto *h = new QHBoxLayout(bar);
        Cmd_Update = named<QPushButton>(bar, QStringLiteral("Cmd_Update"));
        Cmd_Update->setText(QStringLiteral("&Enreg."));
        Cmd_Update->setToolTip(QStringLiteral("Enregistrer la saisie (F10)"));
        Cmd_Annul = named<QPushButton>(bar, QStringLiteral("Cmd_Annul"));
        Cmd_Annul->setText(QStringLiteral("A&nnul"));
        Cmd_Annul->setToolTip(QStringLiteral("Annuler les modifications"));
        Cmd_Quitter = named<QPushButton>(bar, QStringLiteral("Cmd_Quitter"));
        Cmd_Quitter->setText(QStringLiteral("&Quit"));
        h->addStretch();
        for (QPushButton *button : {Cmd_Update, Cmd_Annul, Cmd_Quitter}) {
            button->setAutoDefault(false);
            h->addWidget(button);
        }
    }
    layout->addWidget(bar);

    // Tab order: the first page, the definitions row by row, the check-box labels, then the
    // customer labels 3 to 5.
    QList<QWidget *> order{CTX_PAR_TITRESOC, CTX_TPAR_ADR1, CTX_TPAR_ADR2, CTX_TPAR_CODP, CTX_TPAR_Ville,
                           CTX_DatEchQual,   m_cliUser[0],  m_cliUser[1],  m_afsUser[0],  m_afsUser[1]};
    for (int i = 0; i < 22; ++i)
        order << m_lib[i] << m_typ[i] << m_dec[i] << m_lng[i] << m_tab[i];
    for (forms::TextBox *box : std::as_const(m_chkLib))
        order << box;
    order << m_cliUser[2] << m_cliUser[3] << m_cliUser[4] << Cmd_Update << Cmd_Annul << Cmd_Quitter;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (forms::TextBox *box : findChildren<forms::TextBox *>()) {
        box->setDataSource(DBD_PAR);
        ui::installSelectOnEntry(box);
    }
    surSortie(CTX_DatEchQual, [this] { CTX_DatEchQual_LostFocus(); });

    connect(Cmd_Update, &QPushButton::clicked, this, [this] { Cmd_Update_Click(); });
    connect(Cmd_Annul, &QPushButton::clicked, this, &FPERSVSK::Cmd_Annul_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FPERSVSK::Cmd_Quitter_Click);
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        if (Cmd_Update->isVisible() && Cmd_Update->isEnabled())
            Cmd_Update_Click();
    });
}

FPERSVSK::~FPERSVSK() = default;

template <typename F> void FPERSVSK::piege(const char *procedure, F f)
{
    try {
        f();
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QLatin1String(procedure), core::currentErrorInfo()));
    }
}

void FPERSVSK::Form_Load()
{
    core::Context &c = core::ctx();
    piege("Proc. FPERSO/form_load", [&] {
        ui::Init_Data_Form(this, c.Db_Appli.get());
        DBD_TTVA->refresh();
        DBD_PAR->refresh();
    });
    setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
    SSTab1->setCurrentIndex(0);
    piege("Proc. FPERSO/form_load",
          [&] { core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_PERSO")); });
    for (QPushButton *b : {Cmd_Quitter, Cmd_Annul}) {
        b->setVisible(true);
        b->setEnabled(true);
    }
    ui::Aspect_Plat(this);
    ui::placerDialogueListe(this);
    m_loaded = true;
}

void FPERSVSK::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Activated once, when it comes up (see FPARVSKR): its own message boxes do not count.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded && !m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void FPERSVSK::hideEvent(QHideEvent *event)
{
    m_activated = false;
    QDialog::hideEvent(event);
}

void FPERSVSK::Form_Activate()
{
    piege("Proc. FPERSO/form_activate", [&] {
        activerBoites();
        db::Recordset *vat = DBD_TTVA->recordset();
        if (!vat || (vat->bof() && vat->eof())) {
            forms::beep();
            forms::messageBox(core::TRAD(QStringLiteral("La table des taux de TVA est vide.")));
        }
        forms::setScreenPointer(0);
        ui::Activation_Form(this, core::ctx().Rep_Appli + core::ctx().Nom_Appli);
        ui::Couleurs_Boutons(this);
    });
}

void FPERSVSK::activerBoites()
{
    for (int i = 0; i < 22; ++i) {
        const ActivationChamp a = activationChamp(m_lib[i]->text(), m_typ[i]->text());
        m_dec[i]->setEnabled(a.decActif);
        m_lng[i]->setEnabled(a.lngActif);
    }
}

DefinitionChamp FPERSVSK::definition(int index) const
{
    return {m_lib[index]->text(), m_typ[index]->text(), m_dec[index]->text(), m_lng[index]->text(),
            m_tab[index]->text()};
}

void FPERSVSK::afficher(int index, const DefinitionChamp &d)
{
    // Only a text that changes is set again: an unchanged box keeps its change mark as it was.
    const auto set = [](forms::TextBox *box, const QString &text) {
        if (box->text() != text)
            box->setText(text);
    };
    set(m_lib[index], d.lib);
    set(m_typ[index], d.typ);
    set(m_dec[index], d.dec);
    set(m_lng[index], d.lng);
    set(m_tab[index], d.tab);
}

void FPERSVSK::CTX_USER_LIB_LostFocus(int index)
{
    DefinitionChamp d = definition(index);
    regleLibelle(d);
    afficher(index, d);
}

void FPERSVSK::CTX_USER_TYP_LostFocus(int index)
{
    piege("Proc. FPERSO/ctx_user_typ_lostfocus", [&] {
        DefinitionChamp d = definition(index);
        const EffetType e = regleType(d, Taille_Champ_User(*core::ctx().Db_Appli, index + 1));
        if (e.bip)
            forms::beep();
        afficher(index, d);
        if (e.typActif)
            m_typ[index]->setEnabled(*e.typActif);
        if (e.decActif)
            m_dec[index]->setEnabled(*e.decActif);
        if (e.lngActif)
            m_lng[index]->setEnabled(*e.lngActif);
        if (e.focus == BoiteChamp::Longueur)
            focusDiffere(m_lng[index]);
        else if (e.focus == BoiteChamp::Decimales)
            focusDiffere(m_dec[index]);
    });
}

void FPERSVSK::CTX_USER_LNG_LostFocus(int index)
{
    piege("Proc. FPERSO/ctx_user_lng_lostfocus", [&] {
        DefinitionChamp d = definition(index);
        regleLongueur(d, Taille_Champ_User(*core::ctx().Db_Appli, index + 1));
        afficher(index, d);
    });
}

void FPERSVSK::CTX_USER_DEC_LostFocus(int index)
{
    DefinitionChamp d = definition(index);
    regleDecimales(d);
    afficher(index, d);
}

void FPERSVSK::CTX_DatEchQual_LostFocus()
{
    const QString typed = CTX_DatEchQual->text();
    if (typed.trimmed().isEmpty())
        return;
    const QDate date = forms::parseDate(typed);
    if (date.isValid()) {
        const QString shown = forms::dateText(date);
        if (shown != typed)
            CTX_DatEchQual->setText(shown);
        return;
    }
    forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte")));
    focusDiffere(CTX_DatEchQual);
}

bool FPERSVSK::Cmd_Update_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return false;
    try {
        return DBD_PAR->update();
    } catch (const std::exception &) {
        // Nothing written: what was typed stays on screen.
        if (db::Recordset *rs = DBD_PAR->recordset(); rs && rs->editMode() != db::EditMode::None)
            rs->cancelUpdate();
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FPERSO/cmd_update_click"), core::currentErrorInfo()));
        return false;
    }
}

void FPERSVSK::Cmd_Annul_Click()
{
    piege("Proc. FPARAMG/cmd_annul", [&] {
        DBD_PAR->cancelUpdate(); // the stored record shown again, with its boxes' states
        activerBoites();
        Cmd_Quitter->setFocus();
    });
}

void FPERSVSK::Cmd_Quitter_Click()
{
    done(QDialog::Accepted);
}

void FPERSVSK::done(int result)
{
    // However the window closes: edits not saved are dropped (the binding writes nothing on
    // close) and the parameters are read again from the stored record.
    core::init_paramg();
    piege("Proc. FPERSO/form_unload", [&] { ui::Liberer_Combos(this); });
    QDialog::done(result);
}

} // namespace reference
