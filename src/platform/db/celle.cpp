#include "celle.h"

#include <mutex>
#include <unordered_map>

namespace {

// About 64 KiB of cells a block: small enough to come from the allocator's reused memory, large
// enough that a row costs one allocation in many.
constexpr size_t kCelleBlocco = 2048;

// The emptied full blocks of the sets that closed, by size, for the next large read to take
// again. Memory the process already has costs a read nothing, where memory new to it costs a
// fault of each of its pages: on a large read, more than the read itself (on a virtual machine
// several times more). Kept with them stay the places of the texts that lay between them, which
// the allocator gives again to the next read's texts. Up to 1 GiB of cells: a set of a million
// rows of 20 fields.
class Riserva {
public:
    std::unique_ptr<QVariant[]> prendi(size_t celle)
    {
        const std::lock_guard<std::mutex> blocco(m_mutex);
        const auto it = m_blocchi.find(celle);
        if (it == m_blocchi.end() || it->second.empty()) return nullptr;
        std::unique_ptr<QVariant[]> b = std::move(it->second.back());
        it->second.pop_back();
        m_celle -= celle;
        return b;
    }
    // Takes the block (its cells invalid) unless the reserve is full.
    void rendi(std::unique_ptr<QVariant[]> &b, size_t celle)
    {
        const std::lock_guard<std::mutex> blocco(m_mutex);
        if (m_celle + celle > kMassimo) return;
        m_blocchi[celle].push_back(std::move(b));
        m_celle += celle;
    }

private:
    static constexpr size_t kMassimo = (size_t{1} << 30) / sizeof(QVariant);
    std::mutex m_mutex;
    std::unordered_map<size_t, std::vector<std::unique_ptr<QVariant[]>>> m_blocchi;
    size_t m_celle = 0;
};

// Never destroyed: a set may close while the program exits.
Riserva &riserva()
{
    static Riserva *r = new Riserva;
    return *r;
}

} // namespace

CelleRighe::~CelleRighe() { rilascia(); }

void CelleRighe::rilascia()
{
    const size_t righeBlocco = size_t{1} << m_scarto;
    const size_t celleBlocco = righeBlocco * m_colonne;
    for (size_t b = m_scarto; b < m_blocchi.size(); ++b) {
        // The places below m_posti are the only ones ever filled.
        const size_t primo = m_primi + ((b - m_scarto) << m_scarto);
        const size_t usate = m_posti > primo ? std::min<size_t>(m_posti - primo, righeBlocco) * m_colonne : 0;
        QVariant *c = m_blocchi[b].get();
        for (size_t i = 0; i < usate; ++i) c[i] = QVariant();
        riserva().rendi(m_blocchi[b], celleBlocco);
    }
    m_blocchi.clear();
}

void CelleRighe::imposta(int colonne)
{
    rilascia();
    m_colonne = static_cast<size_t>(colonne > 0 ? colonne : 1);
    m_scarto = 0;
    while ((size_t{2} << m_scarto) * m_colonne <= kCelleBlocco) ++m_scarto;
    m_maschera = (1u << m_scarto) - 1;
    m_primi = m_maschera;
    m_posti = 0;
    m_ordine.clear();
}

QVariant *CelleRighe::aggiungi()
{
    const uint32_t p = m_posti++;
    const unsigned blocco = p < m_primi ? static_cast<unsigned>(std::bit_width(p + 1)) - 1
                                        : m_scarto + ((p - m_primi) >> m_scarto);
    if (blocco >= m_blocchi.size()) {
        const bool pieno = p >= m_primi;
        const size_t celle = (size_t{1} << (pieno ? m_scarto : blocco)) * m_colonne;
        std::unique_ptr<QVariant[]> b = pieno ? riserva().prendi(celle) : nullptr;
        m_blocchi.push_back(b ? std::move(b) : std::make_unique<QVariant[]>(celle));
    }
    m_ordine.push_back(p);
    return posto(p);
}

void CelleRighe::elimina(int r)
{
    QVariant *c = riga(r);
    for (size_t i = 0; i < m_colonne; ++i) c[i] = QVariant(); // its values go now, the place stays unused
    m_ordine.erase(m_ordine.begin() + r);
}

void CelleRighe::togliUltima()
{
    QVariant *c = riga(righe() - 1);
    for (size_t i = 0; i < m_colonne; ++i) c[i] = QVariant();
    m_ordine.pop_back();
    --m_posti;
}
