// Menu rights on the band, field rights on the business forms, and the profile tables' writes.
#include "core/rights.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/menuvskr.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "forms/form.h"
#include "forms/gridbase.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>

namespace core {

namespace {

QString secur()
{
    return QStringLiteral("M_SECUR");
}

const MenuEntry *entryOf(const QString &name)
{
    const int at = rangMenu(name);
    return at < 0 ? nullptr : &menuTree().at(at);
}

// The forms loaded in this run.
struct FormesChargees {
    QList<FormeChargee> list;
};

QList<FormeChargee> &registry()
{
    QList<FormeChargee> &loaded = ctx().state<FormesChargees>().list;
    loaded.erase(std::remove_if(loaded.begin(), loaded.end(), [](const FormeChargee &f) { return !f.form; }),
                 loaded.end());
    return loaded;
}

void noteLoaded(QWidget *form, const QString &menuItem)
{
    QList<FormeChargee> &loaded = registry();
    for (const FormeChargee &f : loaded)
        if (f.form == form)
            return;
    loaded.append({form, menuItem});
}

bool isLeaf(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const forms::GridBase *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QLabel *>(w) || w->inherits("forms::UpDown");
}

void collect(QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || qobject_cast<QMenu *>(w))
            continue;
        if (!w->objectName().startsWith(QLatin1String("qt_")))
            out.append(w);
        if (!isLeaf(w))
            collect(w, out);
    }
}

// Read-only treatment of one control, by its kind.
void lireSeulement(QWidget *w, const QString &tag)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (!edit->isReadOnly())
            edit->setReadOnly(true);
    } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
        if (!text->isReadOnly())
            text->setReadOnly(true);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        if (!plain->isReadOnly())
            plain->setReadOnly(true);
    } else if (qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) ||
               qobject_cast<QRadioButton *>(w)) {
        if (w->isEnabled())
            w->setEnabled(false);
    } else if (estBoutonCommande(w)) {
        if (!tag.isEmpty() && w->isEnabled())
            w->setEnabled(false);
    } else if (auto *grid = qobject_cast<forms::SpreadGrid *>(w)) {
        if (tag.isEmpty())
            return;
        grid->setEditModePermanent(false);
        grid->setEditMode(false);
        for (int col = 1; col <= grid->maxCols(); ++col)
            grid->setColumnLocked(col, true);
    }
}

} // namespace

// --- Menu rights

int rangMenu(const QString &name)
{
    const QList<MenuEntry> &tree = menuTree();
    for (int i = 0; i < tree.size(); ++i)
        if (name.compare(QString::fromUtf8(tree[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int niveauArbre(const QString &name)
{
    const MenuEntry *e = entryOf(name);
    if (!e)
        return 5;
    if (e->number) {
        if (e->number % 1000 == 0)
            return 0;
        if (e->number % 100 == 0)
            return 1;
        if (e->number % 10 == 0)
            return 2;
        return 3;
    }
    int depth = 0;
    for (const char *parent = e->parent; parent; ++depth) {
        const MenuEntry *up = entryOf(QString::fromUtf8(parent));
        parent = up ? up->parent : nullptr;
    }
    return depth;
}

QList<DroitMenu> lireDroitsMenu(db::Database &database, const QString &profil)
{
    // Each row with its place in the menu tree, looked up once (the sort compares them often).
    QList<std::pair<int, DroitMenu>> ranked;
    auto rs =
        database.openRecordset(QStringLiteral("SELECT TZMN_NOM, TZMN_ACCES FROM TZMN WHERE TZMN_PROFIL = ?"),
                               {profil}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext()) {
        const DroitMenu row{rs->text(QStringLiteral("TZMN_NOM")),
                            qint16(rs->toInt(QStringLiteral("TZMN_ACCES")))};
        const int rank = rangMenu(row.nom);
        ranked.append({rank < 0 ? INT_MAX : rank, row});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<DroitMenu> rows;
    rows.reserve(ranked.size());
    for (const auto &r : ranked)
        rows.append(r.second);
    return rows;
}

void appliquerDroitsMenu(MENUVSKR &band, const QList<DroitMenu> &droits)
{
    for (const DroitMenu &d : droits) {
        if (d.acces >= Acces_Complet || !d.nom.startsWith(QLatin1String("M_"), Qt::CaseInsensitive))
            continue;
        QAction *item = band.menuItem(d.nom);
        if (!item)
            continue;
        if (d.acces == Acces_Lecture)
            item->setProperty("Tag", marqueLectureSeule());
        else if (d.acces == Acces_Invisible)
            item->setVisible(false);
    }
}

qint16 accesMenu(const QString &item)
{
    MENUVSKR *band = bandeau();
    if (!band)
        return Acces_Complet;
    QAction *action = band->menuItem(item);
    if (!action)
        return Acces_Complet;
    for (const MenuEntry *e = entryOf(item); e;
         e = e->parent ? entryOf(QString::fromUtf8(e->parent)) : nullptr) {
        QAction *a = band->menuItem(QString::fromUtf8(e->name));
        if (a && !a->isVisible())
            return Acces_Invisible;
    }
    return action->property("Tag").toString() == marqueLectureSeule() ? Acces_Lecture : Acces_Complet;
}

// --- Field rights

bool estBoutonCommande(const QWidget *w)
{
    return qobject_cast<const QPushButton *>(w) != nullptr;
}

bool estZoneTexte(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w);
}

QList<QWidget *> controlesForm(QWidget *form)
{
    QList<QWidget *> out;
    if (form)
        collect(form, out);
    return out;
}

QList<FormeChargee> formesChargees()
{
    return registry();
}

qint16 niveauForm(const QWidget *form)
{
    return form ? qint16(forms::windowAccess(form)) : Acces_Complet;
}

QString messageLectureSeule()
{
    return TRAD(QStringLiteral("Accès en lecture seule : modification refusée."));
}

bool Ecriture_Autorisee(QWidget *form)
{
    if (niveauForm(form) >= Acces_Complet)
        return true;
    forms::messageBox(messageLectureSeule());
    return false;
}

qint16 Appliquer_Droits(db::Database *database, QWidget *form, const QString &menuItem, const QString &profil)
{
    if (!form)
        return Acces_Complet;
    noteLoaded(form, menuItem);
    Context &c = ctx();
    if (c.Profil_Courant == QLatin1String("*")) {
        forms::setWindowAccess(form, Acces_Complet);
        return Acces_Complet;
    }
    const QString profile = profil.isNull() ? c.Profil_Courant : profil;

    // The menu right of the item that opens the form. A hidden item's window, reached some
    // other way, is read-only as well.
    qint16 level = Acces_Complet;
    if (!menuItem.isEmpty() && accesMenu(menuItem) < Acces_Complet)
        level = Acces_Lecture;
    bool captioned = false;
    const auto caption = [&] {
        if (!captioned)
            form->setWindowTitle(form->windowTitle() + QStringLiteral(" (Lecture seule)"));
        captioned = true;
    };
    if (level == Acces_Lecture)
        caption();

    QList<QPair<QString, QVariant>> rows;
    try {
        if (!database || !database->isOpen())
            throw db::DbError(db::ErrCannotOpen, TRAD(QStringLiteral("Base de données inaccessible")));
        auto rs = database->openRecordset(
            QStringLiteral(
                "SELECT TZCH_CHPNOM, TZCH_ACCES FROM TZCH WHERE TZCH_PROFIL = ? AND TZCH_FRMNOM = ?"),
            {profile, form->objectName()}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            rows.append({rs->text(QStringLiteral("TZCH_CHPNOM")), rs->value(QStringLiteral("TZCH_ACCES"))});
    } catch (...) {
        // Rights that cannot be read leave nothing writable.
        showTrap(trapText(QStringLiteral("Procédure Appliquer_Droits"), currentErrorInfo()));
        rows.clear();
        level = Acces_Lecture;
        caption();
    }
    // The record controls and record sets of the form ask this level whenever they write.
    forms::setWindowAccess(form, level, messageLectureSeule());

    const QList<QWidget *> controls = controlesForm(form);
    for (QWidget *w : controls) {
        try {
            qint16 access = level;
            const QString name = w->objectName();
            const QString tag = forms::tag(w);
            if (!name.isEmpty()) {
                for (const auto &row : rows) {
                    if (row.first.compare(name, Qt::CaseInsensitive) != 0)
                        continue;
                    bool ok = false;
                    const int value = row.second.toInt(&ok);
                    if (row.second.isNull() || !ok)
                        throw AppError(13, TRAD(QStringLiteral("Type incompatible")));
                    access = qint16(std::min<int>(value, level));
                    break;
                }
            }
            if (access == Acces_Invisible) {
                if (tag.isEmpty())
                    continue;
                w->setVisible(false);
                if (!estZoneTexte(w))
                    continue;
                for (QWidget *other : controls) {
                    auto *label = qobject_cast<QLabel *>(other);
                    if (label && !label->isHidden() && label->text().compare(tag, Qt::CaseInsensitive) == 0) {
                        label->setVisible(false);
                        break;
                    }
                }
            } else if (access == Acces_Lecture) {
                lireSeulement(w, tag);
            }
        } catch (...) {
            desktop::msgBox(currentErrorInfo().description);
        }
    }
    return level;
}

// --- Profiles

bool Profil_Existant(db::Database &database, const QString &profil)
{
    return database.scalar(QStringLiteral("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = ?"), {profil})
               .toInt() > 0;
}

namespace {

void insererProfil(db::Database &database, const QString &profil, const QString &mdpStocke)
{
    database.execute(QStringLiteral("INSERT INTO TZPR (TZPR_PROFIL, TZPR_MDP, TZPR_NOTE) VALUES (?, ?, ?)"),
                     {profil, mdpStocke, QStringLiteral(" ")});
    for (const MenuEntry &e : menuTree()) {
        if (e.kind == MenuEntry::Separator)
            continue;
        database.execute(
            QStringLiteral("INSERT INTO TZMN (TZMN_PROFIL, TZMN_NOM, TZMN_ACCES) VALUES (?, ?, ?)"),
            {profil, QString::fromUtf8(e.name), int(Acces_Complet)});
    }
}

} // namespace

void Creer_Profil(db::Database &database, const QString &profil, const QString &mdpStocke)
{
    db::Transaction t(database);
    if (Profil_Existant(database, profil))
        throw AppError(3022, TRAD(QStringLiteral("Ce profil existe déjà.")));
    insererProfil(database, profil, mdpStocke);
    t.commit();
}

void Creer_Administrateur(db::Database &database, const QString &profil, const QString &mdpStocke)
{
    db::Transaction t(database);
    if (database.scalar(QStringLiteral("SELECT COUNT(*) FROM TZPR")).toInt() > 0)
        throw AppError(
            3022, TRAD(QStringLiteral("Un profil vient d'être créé sur un autre poste : identifiez-vous.")));
    // Rights rows a former profile may have left are not the new administrator's.
    database.execute(QStringLiteral("DELETE FROM TZMN WHERE TZMN_PROFIL = ?"), {profil});
    database.execute(QStringLiteral("DELETE FROM TZCH WHERE TZCH_PROFIL = ?"), {profil});
    insererProfil(database, profil, mdpStocke);
    t.commit();
}

bool gereLesDroits(db::Database &database, const QString &profil)
{
    return database
               .scalar(QStringLiteral("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = ? AND TZMN_NOM = ? AND "
                                      "TZMN_ACCES < ?"),
                       {profil, secur(), int(Acces_Complet)})
               .toInt() == 0;
}

int nombreGestionnaires(db::Database &database)
{
    return database
        .scalar(QStringLiteral(
                    "SELECT COUNT(DISTINCT TZPR_PROFIL) FROM TZPR WHERE NOT EXISTS (SELECT 1 FROM TZMN "
                    "WHERE TZMN_PROFIL = TZPR_PROFIL AND TZMN_NOM = ? AND TZMN_ACCES < ?)"),
                {secur(), int(Acces_Complet)})
        .toInt();
}

void Supprimer_Profil(db::Database &database, const QString &profil)
{
    db::Transaction t(database);
    if (Profil_Existant(database, profil) && gereLesDroits(database, profil) &&
        nombreGestionnaires(database) <= 1)
        throw AppError(5, TRAD(QStringLiteral("Ce profil est le dernier à pouvoir gérer les sécurités : "
                                              "il ne peut pas être supprimé.")));
    database.execute(QStringLiteral("DELETE FROM TZPR WHERE TZPR_PROFIL = ?"), {profil});
    database.execute(QStringLiteral("DELETE FROM TZMN WHERE TZMN_PROFIL = ?"), {profil});
    database.execute(QStringLiteral("DELETE FROM TZCH WHERE TZCH_PROFIL = ?"), {profil});
    t.commit();
}

// --- The rights editor's statements

QString sourceProfils()
{
    return QStringLiteral("SELECT TZPR_PROFIL FROM TZPR GROUP BY TZPR_PROFIL");
}

QString sourceMotsDePasse()
{
    return QStringLiteral("SELECT TZPR_PROFIL, TZPR_MDP, TZPR_NOTE FROM TZPR WHERE TZPR_PROFIL = ?");
}

QString sourceDroitsMenu()
{
    return QStringLiteral("SELECT TZMN_PROFIL, TZMN_NOM, TZMN_ACCES FROM TZMN WHERE TZMN_PROFIL = ?");
}

QString sourceDroitsChamps()
{
    return QStringLiteral("SELECT * FROM TZCH WHERE TZCH_PROFIL = ? AND TZCH_FRMNOM = ?");
}

void Ecrire_Mot_De_Passe(db::Database &database, const QString &profil, const QString &ancien,
                         const QString &stocke, const QString &note)
{
    db::Transaction t(database);
    if (ancien.isEmpty())
        database.execute(
            QStringLiteral("INSERT INTO TZPR (TZPR_PROFIL, TZPR_MDP, TZPR_NOTE) VALUES (?, ?, ?)"),
            {profil, stocke, note});
    else if (database.execute(
                 QStringLiteral("UPDATE TZPR SET TZPR_MDP = ?, TZPR_NOTE = ? WHERE TZPR_PROFIL = ? "
                                "AND TZPR_MDP = ?"),
                 {stocke, note, profil, ancien}) == 0)
        throw AppError(3021, TRAD(QStringLiteral("Ce mot de passe a été supprimé sur un autre poste.")));
    t.commit();
}

void Supprimer_Mot_De_Passe(db::Database &database, const QString &profil, const QString &stocke)
{
    db::Transaction t(database);
    // Counted in the transaction: another workstation may have removed the others.
    const int autres =
        database
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = ? AND TZPR_MDP <> ?"),
                    {profil, stocke})
            .toInt();
    if (autres < 1)
        throw AppError(5, TRAD(QStringLiteral("Il doit rester au moins 1 mot de passe pour ce profil !")));
    database.execute(QStringLiteral("DELETE FROM TZPR WHERE TZPR_PROFIL = ? AND TZPR_MDP = ?"),
                     {profil, stocke});
    t.commit();
}

void Changer_Droits_Menu(db::Database &database, const QString &profil, const QStringList &noms, qint16 acces)
{
    db::Transaction t(database);
    if (acces < Acces_Complet) {
        for (const QString &nom : noms) {
            if (nom.compare(secur(), Qt::CaseInsensitive) == 0 && gereLesDroits(database, profil) &&
                nombreGestionnaires(database) <= 1)
                throw AppError(5,
                               TRAD(QStringLiteral("Ce profil est le dernier à pouvoir gérer les sécurités : "
                                                   "il doit garder l'accès complet à ce menu.")));
        }
    }
    for (const QString &nom : noms) {
        if (database.execute(
                QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_PROFIL = ? AND TZMN_NOM = ?"),
                {int(acces), profil, nom}) == 0)
            database.execute(
                QStringLiteral("INSERT INTO TZMN (TZMN_PROFIL, TZMN_NOM, TZMN_ACCES) VALUES (?, ?, ?)"),
                {profil, nom, int(acces)});
    }
    t.commit();
}

void Ajouter_Droit_Champ(db::Database &database, const QString &profil, const QString &forme,
                         const QString &champ, const QString &designation)
{
    database.execute(QStringLiteral("INSERT INTO TZCH (TZCH_PROFIL, TZCH_FRMNOM, TZCH_CHPNOM, TZCH_CHPTAG, "
                                    "TZCH_ACCES) VALUES (?, ?, ?, ?, ?)"),
                     {profil, forme, champ, designation, int(Acces_Lecture)});
}

void Changer_Droit_Champ(db::Database &database, const QString &profil, const QString &forme,
                         const QString &champ, qint16 acces)
{
    if (acces == Acces_Complet)
        database.execute(
            QStringLiteral("DELETE FROM TZCH WHERE TZCH_PROFIL = ? AND TZCH_FRMNOM = ? AND TZCH_CHPNOM = ?"),
            {profil, forme, champ});
    else
        database.execute(QStringLiteral("UPDATE TZCH SET TZCH_ACCES = ? WHERE TZCH_PROFIL = ? AND "
                                        "TZCH_FRMNOM = ? AND TZCH_CHPNOM = ?"),
                         {int(acces), profil, forme, champ});
}

} // namespace core
