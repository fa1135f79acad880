#include "routing/planification.h"

#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "jobs/enregistrement.h"

#include <cmath>

namespace routing {

namespace {

QString cleSection(const QString &code)
{
    return code.trimmed().toCaseFolded();
}

} // namespace

QList<JourOuvre> joursOuvres(db::Database &planning, const QDate &depuis)
{
    QList<JourOuvre> out;
    auto rs = planning.openRecordset(QStringLiteral("SELECT TCAL_DATE, TCAL_TxACTIV FROM TCAL WHERE TCAL_DATE >= ? "
                                                    "AND TCAL_TxACTIV <> 0 ORDER BY TCAL_DATE"),
                                     {depuis}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        out.append({rs->toDate(QStringLiteral("TCAL_DATE")), rs->toDouble(QStringLiteral("TCAL_TxACTIV"))});
    return out;
}

QHash<QString, SectionPlanif> sectionsPlanif(db::Database &planning)
{
    QHash<QString, SectionPlanif> out;
    auto rs = planning.openRecordset(QStringLiteral("SELECT TSEC_CodSec, TSEC_LIBSEC, TSEC_Capa FROM TSEC"), {},
                                     db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        out.insert(cleSection(rs->text(QStringLiteral("TSEC_CodSec"))),
                   {rs->text(QStringLiteral("TSEC_LIBSEC")), rs->toDouble(QStringLiteral("TSEC_Capa"))});
    return out;
}

QString chargeCle(const QString &section, const QDate &date)
{
    return cleSection(section) + QLatin1Char('|') + date.toString(Qt::ISODate);
}

QHash<QString, double> chargeOuverte(db::Database &planning, const QDate &debut, const QDate &fin,
                                     const QString &sauf)
{
    QHash<QString, double> out;
    auto rs = planning.openRecordset(
        QStringLiteral("SELECT THEU_CODSEC, THEU_DATE, SUM(THEU_NbrHPlan) AS charge FROM THEU "
                       "WHERE THEU_DATE >= ? AND THEU_DATE <= ? AND THEU_Cloture = ? AND THEU_NbrHPlan IS NOT NULL "
                       "AND UPPER(TRIM(THEU_NumAff)) <> ? GROUP BY THEU_CODSEC, THEU_DATE"),
        {debut, fin, false, sauf.trimmed().toUpper()}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        out[chargeCle(rs->text(QStringLiteral("THEU_CODSEC")), rs->toDate(QStringLiteral("THEU_DATE")))] +=
            rs->toDouble(QStringLiteral("charge"));
    return out;
}

QString texteSection(const QString &code, const QString &libelle)
{
    return code.leftJustified(3, QLatin1Char(' ')) + QStringLiteral(" : ") + libelle;
}

QList<LignePlanif> lignesPlanif(const QList<JourOuvre> &jours, const QList<LignePlanifGamme> &gamme,
                                const QHash<QString, SectionPlanif> &sections, const QHash<QString, double> &charge)
{
    QList<LignePlanif> out;
    out.reserve(jours.size() * gamme.size());
    QList<const SectionPlanif *> sectionDe;
    QList<QString> textes;
    for (const LignePlanifGamme &g : gamme) {
        auto it = sections.constFind(cleSection(g.section));
        sectionDe.append(it == sections.constEnd() ? nullptr : &*it);
        textes.append(texteSection(g.section, it == sections.constEnd() ? QString() : it->libelle));
    }
    for (const JourOuvre &j : jours) {
        for (int i = 0; i < gamme.size(); ++i) {
            LignePlanif l;
            l.date = j.date;
            l.premier = i == 0;
            l.section = gamme.at(i).section;
            l.texteSection = textes.at(i);
            const double capa = sectionDe.at(i) ? sectionDe.at(i)->capa * j.taux : 0;
            l.dispo = capa - charge.value(chargeCle(l.section, j.date));
            out.append(l);
        }
    }
    return out;
}

Marqueurs cliquerJour(const Marqueurs &m, const QList<QDate> &dates, int ligne)
{
    Marqueurs r = m;
    if (ligne < 1 || ligne > dates.size())
        return r;
    int d = ligne;
    while (d > 1 && !dates.at(d - 1).isValid())
        --d;
    const QDate jour = dates.at(d - 1);
    const auto retirer = [&](int marque) {
        const QDate quand = dates.value(marque - 1);
        r.lignes.removeAll(marque);
        // The box that shows the removed day is emptied.
        if (r.debut == quand)
            r.debut = QDate();
        else if (r.fin == quand)
            r.fin = QDate();
    };
    const int debut = r.lignes.value(0);
    const int fin = r.lignes.value(1);
    if (debut && dates.value(debut - 1) == jour) {
        retirer(debut);
        return r;
    }
    if (fin && dates.value(fin - 1) == jour) {
        retirer(fin);
        return r;
    }
    if (debut && fin)
        r.lignes.removeAll(d < debut ? debut : fin);
    r.lignes.append(d);
    std::sort(r.lignes.begin(), r.lignes.end());
    r.debut = dates.value(r.lignes.value(0) - 1);
    r.fin = r.lignes.size() > 1 ? dates.value(r.lignes.at(1) - 1) : QDate();
    return r;
}

QString consigne(const QDate &debut, const QDate &fin)
{
    if (!debut.isValid())
        return QStringLiteral("Cliquer sur une date de début");
    if (!fin.isValid())
        return QStringLiteral("Cliquer sur une date de fin");
    return QString();
}

Etalement etaler(const QList<LignePlanif> &lignes, int debut, const QDate &fin, const QList<LignePlanifGamme> &gamme,
                 int qteFab)
{
    Etalement e;
    e.affecte = QList<double>(lignes.size(), 0.0);
    QList<double> reste;
    for (const LignePlanifGamme &g : gamme) {
        reste.append(g.sousTraitee ? 0.0 : g.heures * qteFab);
        e.total += reste.last();
    }
    if (debut < 0 || debut >= lignes.size())
        return e;
    int jours = 0;
    for (int i = debut; i < lignes.size() && lignes.at(i).date <= fin; ++i)
        jours += lignes.at(i).premier || i == debut ? 1 : 0;
    if (jours == 0)
        return e;
    e.quota = core::Arrondi(e.total / jours, 2);
    double cumul = 0;
    int i = debut;
    while (i < lignes.size() && lignes.at(i).date <= fin) {
        double permis = e.quota;
        int j = 0;
        do {
            // The j-th row of a day belongs to the j-th routing line, when its section matches.
            const LignePlanif &l = lignes.at(i);
            if (j < gamme.size() && cleSection(gamme.at(j).section) == cleSection(l.section) && reste.at(j) != 0 &&
                permis != 0) {
                double &r = reste[j];
                double part;
                if (r > permis) {
                    part = permis;
                    r = core::Arrondi(r - permis, 2);
                    permis = 0;
                } else {
                    part = r;
                    permis = core::Arrondi(permis - r, 2);
                    r = 0;
                }
                e.affecte[i] = part;
                cumul += part;
                e.derniere = i;
            }
            ++j;
            ++i;
        } while (i < lignes.size() && !lignes.at(i).premier);
    }
    if (e.total != cumul && e.derniere >= 0) {
        e.complement = e.total - cumul;
        e.affecte[e.derniere] += e.complement;
    }
    return e;
}

Enregistrement preparerEnregistrement(const QList<LignePlanif> &lignes, const QDate &debut, const QDate &fin,
                                      double total)
{
    Enregistrement e;
    e.debut = debut;
    e.fin = fin;
    if (!debut.isValid() || !fin.isValid()) {
        for (const LignePlanif &l : lignes) {
            if (l.affecte == 0)
                continue;
            if (!e.debut.isValid())
                e.debut = l.date;
            e.fin = l.date;
        }
    }
    if (!e.debut.isValid()) {
        e.refus = Enregistrement::SansHeures;
        return e;
    }
    if (!e.fin.isValid())
        e.fin = e.debut;
    double somme = 0;
    QHash<QString, int> position;
    for (const LignePlanif &l : lignes) {
        if (l.date < e.debut)
            continue;
        if (l.date > e.fin)
            break;
        somme += l.affecte;
        if (l.affecte == 0)
            continue;
        const QString cle = chargeCle(l.section, l.date);
        auto it = position.constFind(cle);
        if (it == position.constEnd()) {
            position.insert(cle, int(e.lignes.size()));
            e.lignes.append({l.date, l.section.trimmed(), l.affecte});
        } else {
            e.lignes[*it].heures += l.affecte;
        }
    }
    if (std::fabs(total - somme) > 0.001) {
        e.refus = Enregistrement::TotalDifferent;
        e.lignes.clear();
    }
    return e;
}

void enregistrerPlanning(db::Database &appli, db::Database &planning, const QString &numAff,
                         const Enregistrement &e, const std::function<void()> &apresSuppression)
{
    // The planning database is attached before the transaction begins and detached after it.
    jobs::PlanningAttache pa(appli, &planning);
    if (!pa.present())
        throw db::DbError(db::ErrFileNotFound, core::TRAD(QStringLiteral("Le module planning est absent")));
    const QString p = pa.prefixe();
    const QString job = numAff.trimmed().toUpper();
    db::Transaction t(appli);
    appli.execute(QStringLiteral("DELETE FROM %1THEU WHERE UPPER(TRIM(THEU_NumAff)) = ? "
                                 "AND COALESCE(THEU_NbrHRea, 0) = 0")
                      .arg(p),
                  {job});
    jobs::Cloture_Heures(appli, p, numAff, true);
    if (apresSuppression)
        apresSuppression();
    for (const Enregistrement::Heures &h : e.lignes) {
        // A row kept for its realised hours takes the new planned hours and counts again.
        const int n = appli.execute(QStringLiteral("UPDATE %1THEU SET THEU_NbrHPlan = ?, THEU_Cloture = ? "
                                                   "WHERE THEU_DATE = ? AND THEU_CODOPE = '****' "
                                                   "AND THEU_NumAff = ? AND THEU_CODSEC = ?")
                                        .arg(p),
                                    {h.heures, false, h.date, numAff, h.section});
        if (n == 0)
            appli.execute(QStringLiteral("INSERT INTO %1THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, "
                                         "THEU_NbrHPlan, THEU_NbrHRea, THEU_Cloture) VALUES (?, '****', ?, ?, ?, 0, ?)")
                              .arg(p),
                          {h.date, numAff, h.section, h.heures, false});
    }
    appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_DEBFAB = ?, TAFF_FINFAB = ? WHERE TAFF_Numaff = ?"),
                  {e.debut, e.fin, numAff});
    t.commit();
}

QList<HeuresPlanifiees> planningEnregistre(db::Database &planning, const QString &numAff)
{
    const QHash<QString, SectionPlanif> sections = sectionsPlanif(planning);
    QList<HeuresPlanifiees> out;
    auto rs = planning.openRecordset(
        QStringLiteral("SELECT THEU_DATE, THEU_CODSEC, THEU_NbrHPlan FROM THEU WHERE UPPER(TRIM(THEU_NumAff)) = ? "
                       "AND THEU_NbrHPlan <> 0 ORDER BY THEU_DATE, THEU_CODSEC"),
        {numAff.trimmed().toUpper()}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext()) {
        HeuresPlanifiees h;
        h.date = rs->toDate(QStringLiteral("THEU_DATE"));
        h.section = rs->text(QStringLiteral("THEU_CODSEC"));
        h.heures = rs->toDouble(QStringLiteral("THEU_NbrHPlan"));
        auto it = sections.constFind(cleSection(h.section));
        if (it != sections.constEnd()) {
            h.libelle = it->libelle;
            h.capa = it->capa;
        }
        out.append(h);
    }
    return out;
}

bool planningObsolete(db::Database &appli, const QString &numAff)
{
    auto rs = appli.openRecordset(
        QStringLiteral("SELECT TAFF_ETAT, TAFF_DatSortieEff FROM TAFF WHERE TAFF_Numaff = ?"), {numAff},
        db::OpenMode::ReadOnly);
    if (rs->eof())
        return false;
    return rs->text(QStringLiteral("TAFF_ETAT")) == QLatin1String("F") ||
           !rs->value(QStringLiteral("TAFF_DatSortieEff")).isNull();
}

} // namespace routing
