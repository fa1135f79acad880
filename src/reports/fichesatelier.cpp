#include "reports/fichesatelier.h"

#include "core/context.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"

#include <QDate>
#include <QSet>
#include <algorithm>

namespace reports {

namespace {

const QString kTable = QStringLiteral("TMP_FTRAV");
const QString kBlanc = QStringLiteral(" ");

// The remembered code no parent code takes.
const QString kAucunCode = QStringLiteral("######");

QString texte(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A number of the bill of materials, 0 when not set.
QVariant nombre(const QVariant &v)
{
    return v.isNull() ? QVariant(0) : v;
}

// A unit's date as the sheet shows it, empty when not set.
QString dateAffichee(const QVariant &v)
{
    if (v.isNull())
        return {};
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A unit: the columns its lines carry.
struct Unite {
    QString ident, complIdent, dateDepot, datLivrPrev, numSeq;
};

// " IN (?, ?, ...)" for n values.
QString dansListe(qsizetype n)
{
    QString in = QStringLiteral(" IN (");
    for (qsizetype i = 0; i < n; ++i)
        in += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return in + QLatin1Char(')');
}

// The articles of the stock file among `codes`, by code in capitals (codes compare without
// regard to case), read by packets.
QHash<QString, ArticleStock> lireArticles(db::Database &stock, const QStringList &codes)
{
    QHash<QString, ArticleStock> articles;
    constexpr qsizetype paquet = 500;
    for (qsizetype i = 0; i < codes.size(); i += paquet) {
        const QStringList part = codes.mid(i, paquet);
        QVariantList params;
        for (const QString &c : part)
            params << c;
        const db::ResultRows rows = stock.readRows(
            QStringLiteral(
                "SELECT TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB FROM TARTI WHERE TARTI_CODART") +
                dansListe(part.size()),
            params);
        for (int r = 0; r < rows.size(); ++r)
            articles.insert(texte(rows.value(r, 0)).toUpper(),
                            {texte(rows.value(r, 1)), texte(rows.value(r, 2))});
    }
    return articles;
}

} // namespace

void Passe_Libelles(std::vector<LigneFTRAV *> &lignes, const ChercherArticle &chercher)
{
    QString niv1 = kAucunCode, niv2 = kAucunCode;
    QString feuille;
    bool premiere = true;
    for (LigneFTRAV *l : lignes) {
        // Each sheet shows its own headings: a run of equal parents does not carry over from the
        // last lines of the job or unit before.
        const QString cetteFeuille = l->numAff.toUpper() + QLatin1Char('|') + l->numSeq;
        if (premiere || cetteFeuille != feuille) {
            niv1 = niv2 = kAucunCode;
            feuille = cetteFeuille;
            premiere = false;
        }
        const auto entete = [&chercher](QString &libelle, QString &retenu) {
            if (libelle == retenu) {
                libelle.clear();
                return;
            }
            retenu = libelle;
            if (libelle.isEmpty())
                return;
            if (const ArticleStock *a = chercher(libelle))
                libelle = a->libelle;
        };
        entete(l->libNiv1, niv1);
        entete(l->libNiv2, niv2);
        const ArticleStock *a = chercher(l->code);
        l->unite = a ? a->unite : QString();
    }
}

std::vector<LigneFTRAV> Lignes_Fiches_Atelier(const SourcesFichesAtelier &s, const OptionsFichesAtelier &o,
                                              int *jobs)
{
    const core::Context &c = core::ctx();
    db::Database &appli = *s.appli;
    std::vector<LigneFTRAV> lignes;

    QString sql = QStringLiteral(
        "SELECT TAFF_Numaff, TAFF_Site, TAFF_Qte, TAFF_TypFact FROM TAFF WHERE TAFF_Numaff >= ?");
    QVariantList params{o.premiere.left(5)};
    if (!o.derniere.isEmpty()) {
        sql += QStringLiteral(" AND TAFF_Numaff <= ?");
        params << o.derniere.left(5);
    }
    sql += QStringLiteral(" ORDER BY TAFF_Numaff");
    const db::ResultRows affaires = appli.readRows(sql, params);
    if (jobs)
        *jobs = affaires.size();
    if (affaires.isEmpty())
        return lignes;

    QHash<QString, QString> sites;
    if (s.stock && s.multiSites) {
        const db::ResultRows rows = s.stock->readRows(
            QStringLiteral("SELECT TSITE_Code, TSITE_Libelle FROM TSITE ORDER BY TSITE_Code"));
        for (int r = 0; r < rows.size(); ++r)
            sites.insert(texte(rows.value(r, 0)).toUpper(), texte(rows.value(r, 1)));
    }
    QHash<QString, QString> sections;
    if (s.planning) {
        const db::ResultRows rows =
            s.planning->readRows(QStringLiteral("SELECT TSEC_CodSec, TSEC_LibSec FROM TSEC"));
        for (int r = 0; r < rows.size(); ++r)
            sections.insert(texte(rows.value(r, 0)).toUpper(), texte(rows.value(r, 1)));
    }

    for (int j = 0; j < affaires.size(); ++j) {
        const QString numAff = texte(affaires.value(j, 0));
        const QVariant typFact = affaires.value(j, 3);
        const QString libSite = sites.value(texte(affaires.value(j, 1)).toUpper());
        const QVariant qte = affaires.value(j, 2);
        const bool parUnite = o.multi && !(!qte.isNull() && qte.toDouble() == 1);

        // The routing and the bill, given per unit made, read once for all the job's sheets.
        db::ResultRows gamme, nomenclature;
        if (s.planning)
            gamme = appli.readRows(
                QStringLiteral("SELECT TGAM_CodSec, TGAM_QteH FROM TAFFGAM WHERE TGAM_NUMAFF = ? "
                               "ORDER BY TGAM_Ordre, TGAM_Id"),
                {numAff});
        if (o.pieces)
            nomenclature = appli.readRows(
                QStringLiteral(
                    "SELECT TNOM_CodArt, TNOM_LibArt, TNOM_Qte, TNOM_CodPere, TNOM_NumTab, TNOM_Lon, "
                    "TNOM_LarHau, TNOM_NbrPieces, TNOM_NUMORD, TNOM_NIV, TNOM_CodPereNiv1, "
                    "TNOM_CodPereNiv2 FROM TNOM WHERE TNOM_NumAff = ?"),
                {numAff});

        QList<Unite> unites;
        if (parUnite) {
            const db::ResultRows rows = appli.readRows(
                QStringLiteral("SELECT TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, TAFF_DETAIL_ComplIdent, "
                               "TAFF_DETAIL_DateDepot, TAFF_DETAIL_DatLivrPrev FROM TAFF_DETAIL "
                               "WHERE TAFF_DETAIL_Numaff = ? ORDER BY TAFF_DETAIL_NumSeq"),
                {numAff});
            for (int r = 0; r < rows.size(); ++r) {
                const QVariant seq = rows.value(r, 0);
                unites.append({texte(rows.value(r, 1)), texte(rows.value(r, 2)),
                               dateAffichee(rows.value(r, 3)), dateAffichee(rows.value(r, 4)),
                               seq.isNull()
                                   ? QString()
                                   : QString::number(seq.toInt()).rightJustified(2, QLatin1Char('0'))});
            }
        } else {
            unites.append(Unite());
        }

        QString travaux;
        if (!typFact.isNull()) {
            const qint16 i = core::Index_Tableau(typFact.toString(), c.Tab_NatureAff_Code);
            travaux = c.Tab_NatureAff_Lib.value(i);
        }
        const auto nouvelle = [&](const char *ordre, const Unite &u) {
            LigneFTRAV l;
            l.numAff = numAff;
            l.ordre = QString::fromLatin1(ordre);
            l.typFact = texte(typFact);
            l.libSite = libSite;
            l.ident = u.ident;
            l.complIdent = u.complIdent;
            l.dateDepot = u.dateDepot;
            l.datLivrPrev = u.datLivrPrev;
            l.numSeq = u.numSeq;
            l.travaux = travaux;
            return l;
        };
        const auto ouBlanc = [](const QVariant &v) { return v.isNull() ? kBlanc : v.toString(); };

        for (const Unite &u : std::as_const(unites)) {
            if (s.planning) {
                // Left-joined from the job: a job without routing still gets its line.
                for (int r = 0; r < std::max(1, gamme.size()); ++r) {
                    LigneFTRAV l = nouvelle("0", u);
                    const QVariant sec = r < gamme.size() ? gamme.value(r, 0) : QVariant();
                    const QVariant heures = r < gamme.size() ? gamme.value(r, 1) : QVariant();
                    l.code = ouBlanc(sec);
                    const auto lib = sections.constFind(texte(sec).toUpper());
                    l.lib = sec.isNull() || lib == sections.constEnd() || lib->isNull() ? kBlanc : *lib;
                    l.qte = heures.isNull() ? 0 : heures.toDouble();
                    lignes.push_back(std::move(l));
                }
            }
            if (o.pieces) {
                for (int r = 0; r < std::max(1, nomenclature.size()); ++r) {
                    LigneFTRAV l = nouvelle("1", u);
                    const auto v = [&](int col) {
                        return r < nomenclature.size() ? nomenclature.value(r, col) : QVariant();
                    };
                    l.code = ouBlanc(v(0));
                    l.lib = ouBlanc(v(1));
                    l.qte = v(2).isNull() ? 0 : v(2).toDouble();
                    l.pere = o.distinguerSS ? v(3) : QVariant(QStringLiteral(""));
                    l.numtab = o.distinguerSS ? nombre(v(4)) : QVariant(0);
                    l.lon = nombre(v(5));
                    l.larHau = nombre(v(6));
                    l.nbrPieces = nombre(v(7));
                    l.numOrd = nombre(v(8));
                    l.niv = nombre(v(9));
                    l.libNiv1 = texte(v(10));
                    l.libNiv2 = texte(v(11));
                    lignes.push_back(std::move(l));
                }
            }
        }
    }

    if (s.stock) {
        // The parts lines in the order of their sheets, then of the bill.
        std::vector<LigneFTRAV *> pieces;
        QStringList codes;
        QSet<QString> vus;
        for (LigneFTRAV &l : lignes) {
            if (l.ordre != QLatin1String("1"))
                continue;
            pieces.push_back(&l);
            for (const QString *code : {&l.code, &l.libNiv1, &l.libNiv2})
                if (!code->isEmpty() && !vus.contains(code->toUpper())) {
                    vus.insert(code->toUpper());
                    codes << *code;
                }
        }
        std::stable_sort(pieces.begin(), pieces.end(), [](const LigneFTRAV *a, const LigneFTRAV *b) {
            const int n = QString::compare(a->numAff, b->numAff, Qt::CaseInsensitive);
            if (n != 0)
                return n < 0;
            if (a->numSeq != b->numSeq)
                return a->numSeq < b->numSeq;
            if (a->numtab.toLongLong() != b->numtab.toLongLong())
                return a->numtab.toLongLong() < b->numtab.toLongLong();
            return a->numOrd.toLongLong() < b->numOrd.toLongLong();
        });
        const QHash<QString, ArticleStock> articles = lireArticles(*s.stock, codes);
        Passe_Libelles(pieces, [&articles](const QString &code) -> const ArticleStock * {
            const auto it = articles.constFind(code.toUpper());
            return it == articles.constEnd() ? nullptr : &*it;
        });
    }
    return lignes;
}

void Ecrire_TMP_FTRAV(db::Database &local, const std::vector<LigneFTRAV> &lignes)
{
    static const QString colonnes = QStringLiteral(
        "TAFF_Numaff, Ordre, TAFF_TypFact, Code, Lib, Qte, Pere, Numtab, Lon, LarHau, NbrPieces, NumOrd, "
        "Niv, "
        "LibNiv1, LibNiv2, LibSite, TMP_Ident, TMP_ComplIdent, TMP_DateDepot, TMP_DatLivrPrev, NumSeq, "
        "Travaux, unite");
    constexpr int nbColonnes = 23;
    // Rows go by packets of one statement each, under the engines' limit of bound values.
    constexpr std::size_t paquet = 40;
    const auto vide = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // A text column that is never without value: empty, not Null.
    const auto txt = [](const QString &t) { return QVariant(t.isNull() ? QStringLiteral("") : t); };
    db::Transaction t(local, db::Transaction::Mode::Whole);
    local.execute(QStringLiteral("DELETE FROM TMP_FTRAV"));
    QString sql;
    std::size_t tailleSql = 0;
    QVariantList valeurs;
    for (std::size_t i = 0; i < lignes.size(); i += paquet) {
        const std::size_t n = std::min(paquet, lignes.size() - i);
        if (n != tailleSql) {
            QString une = QStringLiteral("(?");
            for (int k = 1; k < nbColonnes; ++k)
                une += QStringLiteral(", ?");
            une += QLatin1Char(')');
            sql = QStringLiteral("INSERT INTO TMP_FTRAV (") + colonnes + QStringLiteral(") VALUES ");
            for (std::size_t k = 0; k < n; ++k)
                sql += (k == 0 ? QString() : QStringLiteral(", ")) + une;
            tailleSql = n;
        }
        valeurs.clear();
        for (std::size_t k = i; k < i + n; ++k) {
            const LigneFTRAV &l = lignes[k];
            const bool piece = l.ordre == QLatin1String("1");
            // A labour line leaves the bill's columns without value.
            const auto p = [piece](const QVariant &v) { return piece ? v : QVariant(); };
            valeurs << l.numAff << l.ordre << vide(l.typFact) << l.code << l.lib << l.qte << p(l.pere)
                    << p(l.numtab) << p(l.lon) << p(l.larHau) << p(l.nbrPieces) << p(l.numOrd) << p(l.niv)
                    << (piece ? txt(l.libNiv1) : QVariant()) << (piece ? txt(l.libNiv2) : QVariant())
                    << txt(l.libSite) << vide(l.ident) << vide(l.complIdent) << vide(l.dateDepot)
                    << vide(l.datLivrPrev) << vide(l.numSeq) << txt(l.travaux)
                    << (piece ? txt(l.unite) : QVariant());
        }
        local.execute(sql, valeurs);
    }
    t.commit();
}

int Remplir_TMP_FTRAV(const SourcesFichesAtelier &sources, const OptionsFichesAtelier &options)
{
    int jobs = 0;
    const std::vector<LigneFTRAV> lignes = Lignes_Fiches_Atelier(sources, options, &jobs);
    Ecrire_TMP_FTRAV(*sources.local, lignes);
    return jobs;
}

QStringList Libelles_Champs_Libres(db::Database &appli)
{
    QStringList libelles;
    const db::ResultRows tpar = appli.readRows(QStringLiteral("SELECT * FROM TPAR"));
    const auto libelle = [&tpar](const QString &nom) {
        if (tpar.isEmpty())
            return QString();
        for (int i = 0; i < tpar.columns().size(); ++i)
            if (tpar.columns().at(i).toUpper() == nom)
                return texte(tpar.value(0, i));
        return QString();
    };
    for (int n = 1; n <= 22; ++n)
        libelles << libelle(QStringLiteral("TPAR_AFFUSER%1_LIB").arg(n));
    for (int n = 1; n <= 10; ++n)
        libelles << libelle(QStringLiteral("TPAR_AFFUSERX%1_LIB").arg(n));
    return libelles;
}

void Requete_Fiches_Atelier(office::RequeteRpt &r, const QString &fichier, const FormulesFichesAtelier &f,
                            const QStringList &libelles, int sortie)
{
    const core::Context &c = core::ctx();
    const QString vide = QStringLiteral("''");
    r.vider();
    r.Rpt_Base(1) = c.Db_Loc->folder() + c.Db_Loc->fileName();
    r.Rpt_Base(2) = c.Rep_Appli + c.Nom_Appli;
    r.Rpt_Base(3) = c.Rep_Stock.isEmpty() ? QString() : c.Rep_Stock + c.Nom_Stock;
    r.Rpt_Table(3) = QStringLiteral("TARTI");
    r.Rpt_Base(4) = c.Rep_Planning.isEmpty() ? QString() : c.Rep_Planning + c.Nom_Planning;
    r.Rpt_Table(4) = QStringLiteral("TSEC");
    r.Rpt_Fichier = fichier;
    const auto formule = [&r](int slot, const QString &nom, const QString &valeur) {
        r.Rpt_Formule(slot) = nom;
        r.Rpt_Valeur(slot) = valeur;
    };
    formule(1, QStringLiteral("{@TITRESOC}"), report::formulaLiteral(c.ParamG_TITRESOC));
    formule(2, QStringLiteral("{@LIBNATVEH}"), report::formulaLiteral(c.ParamG_LibNatVeh));
    formule(3, QStringLiteral("{@LIBIMMATR}"), report::formulaLiteral(c.ParamG_LibImmatr));
    formule(4, QStringLiteral("{@DetailOpe}"), f.detail ? QStringLiteral("{TAFF.TAFF_DETAILOPE}") : vide);
    formule(5, QStringLiteral("{@IMPTMPS}"), f.temps ? QStringLiteral("'O'") : QStringLiteral("'N'"));
    // Without the free fields the layout's own texts, which show none, stand.
    if (f.champsLibres) {
        for (int n = 1; n <= 22; ++n) {
            const QString lib = libelles.value(n - 1);
            formule(2 * n + 4, QStringLiteral("{@LUSER%1}").arg(n),
                    lib.isEmpty() ? vide : report::formulaLiteral(QString(lib + QStringLiteral(" :"))));
            formule(2 * n + 5, QStringLiteral("{@USER%1}").arg(n),
                    lib.isEmpty() ? vide : QStringLiteral("{TAFF.TAFF_USER%1}").arg(n));
        }
        for (int n = 1; n <= 10; ++n) {
            const QString lib = libelles.value(22 + n - 1);
            formule(n + 49, QStringLiteral("{@LUSERX%1}").arg(n),
                    lib.isEmpty() ? vide : report::formulaLiteral(QString(lib + QStringLiteral(" :"))));
        }
    }
    r.Rpt_Sortie = qint16(sortie);
}

qint16 Charger_Ligne(const QString &texte, QStringList &lignes)
{
    try {
        if (texte.isEmpty()) {
            lignes.clear();
            return 0;
        }
        lignes = texte.split(QStringLiteral("\r\n"));
        if (lignes.size() > 51)
            lignes = lignes.mid(0, 51);
        return qint16(lignes.size());
    } catch (...) {
        return 0;
    }
}

} // namespace reports
