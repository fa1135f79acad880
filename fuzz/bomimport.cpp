// The bill-of-materials imports on any text: a CAD assembly handed over as rows
// ("CAO" first, then "level;file;code;label;parent;quantity;exists" lines), or links of the stock
// file ("parent;component;quantity" lines) exploded by every walk of a bill of materials.
#include "bom/importnomenclature.h"
#include "bomfuzz.h"
#include "fuzzsupport.h"
#include "jobs/devis.h"

#include <QDate>
#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::init();
    bomfuzz::stock();
    return 0;
}

namespace {

void cao(const QByteArray &input)
{
    QList<bom::LigneCAO> rows;
    for (const QByteArray &line : input.split('\n').mid(1)) {
        if (rows.size() >= 2000)
            break;
        const QList<QByteArray> f = line.split(';');
        bom::LigneCAO r;
        r.niveau = f.value(0).toInt();
        r.fichier = QString::fromUtf8(f.value(1));
        r.codart = QString::fromUtf8(f.value(2));
        r.libart = QString::fromUtf8(f.value(3));
        r.codPere = QString::fromUtf8(f.value(4));
        r.qte = f.value(5).toDouble();
        r.existe = f.value(6) == "1";
        rows.append(r);
    }
    (void)bom::numerotationCAO(rows);
    (void)bom::lignesCAO(bomfuzz::stock(), rows, QStringLiteral("A0001"), -1);
}

void liens(const QByteArray &input)
{
    const QString premier = bomfuzz::ecrireLiens(input);
    for (const bool premierNiveau : {false, true}) {
        bom::ExplosionNomenclature e(bomfuzz::stock());
        QList<bom::LigneImport> lignes;
        QStringList messages;
        e.Exploser_Nomenclature(premier, 2, premierNiveau, -1, QDate(2026, 1, 1), lignes, messages);
    }
    jobs::Nomenclatures n(&bomfuzz::stock(), nullptr);
    std::vector<jobs::LigneNom> matieres;
    std::vector<jobs::LigneGam> mo;
    int ordre = 0, compteur = 0;
    jobs::TotauxExplosion t;
    jobs::ExploseEnTNOM(n, matieres, mo, premier, 1, 1, {}, ordre, t, QStringLiteral("A0001"));
    jobs::Decomp_Nomenclature(n, premier, 1, 0, 1, matieres, mo, compteur);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        if (input.startsWith("CAO"))
            cao(input);
        else
            liens(input);
    } catch (const std::exception &) {
    }
    return 0;
}
