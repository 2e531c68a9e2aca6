/*
 * Runs a select on a worker thread and hands its rows to a consumer through a bounded queue, in
 * blocks of raw row buffers with each row's blob values read alongside. The constructor prepares
 * the statement; when the statement has blobs and is not an execute block, it wraps it so that
 * blobs up to LimiteBlobNaLinha bytes arrive cast to varchar in extra columns. It then opens the
 * cursor, with an optional text parameter. Iniciar runs Ler on the thread, which queues blocks,
 * the segments of each long blob, and finally an end or error item. Parar abandons the queue and
 * joins the thread, which Fechar and Descartar do before dropping the cursor and statement.
 */
#include "LeitorTabela.h"

#include "Conexao.h"
#include "NomeSql.h"
#include "Texto.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace Firebird;

namespace {

// A block goes out at 1000 rows, or when its row bytes plus its blob bytes reach 256 KiB,
// whichever comes first.
constexpr std::size_t LinhasPorBloco = 1000;
constexpr std::size_t BytesPorBloco = 256 << 10;
constexpr std::size_t LimiteFila = 4 << 20;

} // namespace

TLeitorTabela::TLeitorTabela(IAttachment* anexo, ITransaction* transacao, const std::string& sql,
                             const TConjuntosCaracteres& conjuntos, const std::string* parametro)
    : FAnexo(anexo), FTransacao(transacao), FFila(LimiteFila)
{
    fb::TStatus status;
    FComando = Preparar(sql);
    FMetadados.reset(FComando->getOutputMetadata(&status));
    FFormato = TFormatoLinha::De(FMetadados.get());
    const std::size_t colunas = FFormato.Colunas.size();
    // Indexes of the blob columns in the select's own column order; each row gets one TValorBlob
    // per entry, in this order.
    for (unsigned i = 0; i < colunas; ++i)
        if (FFormato.Colunas[i].Blob())
            FColunasBlob.push_back(i);

    // An execute block cannot be wrapped: its blobs are opened one by one.
    const bool bloco = sql.size() >= 13 && std::equal(sql.begin(), sql.begin() + 13,
                                                        "execute block", [](char a, char b) {
                                                            return std::tolower(
                                                                       static_cast<unsigned char>(
                                                                           a)) == b;
                                                        });
    if (!FColunasBlob.empty() && !bloco) {
        // Opening every blob costs round trips to the server; most are short, so the select
        // is wrapped to bring those along with their rows, cast to text of the same bytes.
        std::string envolta = "select X.*";
        for (unsigned i : FColunasBlob) {
            const TColunaMensagem& coluna = FFormato.Colunas[i];
            // The wrapper reaches each column of the inner select through its alias.
            const std::string nome = "X." + NomeSql(FMetadados->getAlias(&status, i));
            std::string conjunto = "OCTETS";
            if (coluna.SubTipo == isc_blob_text) {
                try {
                    // A text blob is cast in its own character set so the varchar holds the same
                    // bytes; an unlisted set fails, naming the column. Other blobs use OCTETS.
                    conjunto = NomeConjunto(coluna.ConjuntoCaracteres, conjuntos);
                } catch (EBancoDados& erro) {
                    erro.DefinirColuna(ConverterMensagemDoBanco(FMetadados->getField(&status, i)));
                    throw;
                }
            }
            // Each blob adds one column holding the blob as varchar when its byte length is within
            // the limit, and NULL otherwise, which sends Ler to open it.
            envolta += ", iif(octet_length(" + nome + ") <= " +
                       std::to_string(LimiteBlobNaLinha) + ", cast(" + nome + " as varchar(" +
                       std::to_string(LimiteBlobNaLinha) + ") character set " + conjunto +
                       "), null)";
        }
        envolta += " from (" + sql + ") X";
        FComando = Preparar(envolta);
        FMetadados.reset(FComando->getOutputMetadata(&status));
        TFormatoLinha formato = TFormatoLinha::De(FMetadados.get());
        // The extra columns, one per blob in FColunasBlob order, become FBlobsNaLinha. The format
        // is cut back to the select's own columns, while TamanhoMensagem keeps the wrapped length,
        // since rows are fetched in the wrapped form.
        FBlobsNaLinha.assign(formato.Colunas.begin() + static_cast<std::ptrdiff_t>(colunas),
                             formato.Colunas.end());
        formato.Colunas.resize(colunas);
        formato.TemBlob = true;
        FFormato = formato;
    }
    // Without a parameter, the cursor opens with no input message.
    if (!parametro) {
        FCursor.reset(
            FComando->openCursor(&status, transacao, nullptr, nullptr, FMetadados.get(), 0));
        return;
    }
    fb::TMetadados entrada(FComando->getInputMetadata(&status));
    // The parameter is the statement's one varchar input.
    std::vector<unsigned char> mensagem = MensagemTexto(entrada.get(), *parametro);
    FCursor.reset(FComando->openCursor(&status, transacao, entrada.get(), mensagem.data(),
                                       FMetadados.get(), 0));
}

fb::TComando TLeitorTabela::Preparar(const std::string& sql)
{
    fb::TStatus status;
    return fb::TComando(FAnexo->prepare(&status, FTransacao, static_cast<unsigned>(sql.size()),
                                        sql.c_str(), TConexao::Dialeto,
                                        IStatement::PREPARE_PREFETCH_METADATA));
}

TLeitorTabela::~TLeitorTabela()
{
    Parar();
}

// The queue is abandoned before the join; Ler stops at the next Colocar that returns false.
void TLeitorTabela::Parar() noexcept
{
    FFila.Abandonar();
    if (FThread.joinable())
        FThread.join();
}

// Ler uses the cursor the constructor opened, on its own thread.
void TLeitorTabela::Iniciar()
{
    FThread = std::thread([this] { Ler(); });
}

void TLeitorTabela::Fechar()
{
    // The thread is stopped first, because Ler uses the cursor and blobs this goes on to close.
    Parar();
    fb::TStatus status;
    if (FCursor)
        fb::Fechar(FCursor, status);
    if (FComando)
        fb::Liberar(FComando, status);
}

// Unlike Fechar, it makes no close or free call of its own and only drops the handles.
void TLeitorTabela::Descartar() noexcept
{
    Parar();
    FCursor.reset();
    FComando.reset();
}

void TLeitorTabela::Ler()
{
    try {
        fb::TStatus status;
        const std::size_t tamanho = FFormato.TamanhoMensagem;
        TBlocoLinhas bloco;
        // Reserves room for 1000 rows, capped at 256 KiB plus one row, because a block closes only
        // after the row that crosses the byte limit.
        bloco.Dados.reserve(std::min(LinhasPorBloco * tamanho, BytesPorBloco + tamanho));
        std::size_t bytesBlobs = 0;
        std::vector<std::pair<fb::TBlob, std::string>> longos;

        // Queues a non-empty block and starts a fresh one with its blob byte count reset; returns
        // false when the queue refuses it.
        auto entregar = [&]() -> bool {
            if (bloco.Linhas == 0)
                return true;
            TItemFila item;
            item.Tipo = TItemFila::TTipo::Bloco;
            item.Bloco = std::move(bloco);
            bloco = TBlocoLinhas();
            bytesBlobs = 0;
            return FFila.Colocar(std::move(item));
        };

        for (;;) {
            const std::size_t inicio = bloco.Dados.size();
            // Grows the buffer by one row and fetches straight into it; when the fetch is not OK
            // the slot is taken back and reading ends.
            bloco.Dados.resize(inicio + tamanho);
            unsigned char* linha = bloco.Dados.data() + inicio;
            if (FCursor->fetchNext(&status, linha) != IStatus::RESULT_OK) {
                bloco.Dados.resize(inicio);
                break;
            }
            ++bloco.Linhas;

            // Holds the row's blobs left open after reading up to the short limit, each with its
            // bytes read so far.
            longos.clear();
            for (std::size_t b = 0; b < FColunasBlob.size(); ++b) {
                const TColunaMensagem& c = FFormato.Colunas[FColunasBlob[b]];
                const TColunaMensagem* naLinha =
                    FBlobsNaLinha.empty() ? nullptr : &FBlobsNaLinha[b];
                TValorBlob valor;
                // A non-NULL wrapped column holds the blob itself after its 2-byte length. A NULL
                // one means the blob is NULL or too long, and the blob column's own flag decides
                // which.
                if (naLinha && !*reinterpret_cast<const short*>(linha + naLinha->DeslocamentoNulo)) {
                    unsigned short tamanhoTexto;
                    std::memcpy(&tamanhoTexto, linha + naLinha->Deslocamento, sizeof tamanhoTexto);
                    valor.Estado = TValorBlob::TEstado::Curto;
                    valor.Conteudo.assign(
                        reinterpret_cast<const char*>(linha + naLinha->Deslocamento + 2),
                        tamanhoTexto);
                    bytesBlobs += tamanhoTexto;
                } else if (!*reinterpret_cast<const short*>(linha + c.DeslocamentoNulo)) {
                    ISC_QUAD id;
                    std::memcpy(&id, linha + c.Deslocamento, sizeof id);
                    fb::TBlob aberto;
                    // A long blob stays open, and its first bytes move to longos; the row keeps
                    // Estado Longo with empty content.
                    if (!LerBlob(id, valor, aberto)) {
                        longos.emplace_back(std::move(aberto), std::move(valor.Conteudo));
                        valor.Conteudo.clear();
                    }
                    bytesBlobs += valor.Conteudo.size();
                }
                // A NULL blob is pushed as a default value, so the row still has one entry per
                // blob column.
                bloco.Blobs.push_back(std::move(valor));
            }

            // A row with a long blob ends its block there, and the segments follow in column
            // order.
            if (!longos.empty()) {
                // The writer must see this row before the segments of its long blobs.
                if (!entregar())
                    return;
                for (auto& [blob, inicio] : longos)
                    if (!TransmitirResto(blob, std::move(inicio)))
                        return;
                // The block was just emptied, so the size check is skipped.
                continue;
            }

            if (bloco.Linhas >= LinhasPorBloco || bloco.Dados.size() + bytesBlobs >= BytesPorBloco)
                if (!entregar())
                    return;
        }
        // Sends the last partial block, then the end marker.
        if (!entregar())
            return;
        TItemFila fim;
        fim.Tipo = TItemFila::TTipo::Fim;
        FFila.Colocar(std::move(fim));
    } catch (...) {
        TItemFila erro;
        erro.Tipo = TItemFila::TTipo::Erro;
        erro.Erro = std::current_exception();
        FFila.Colocar(std::move(erro));
    }
}

// Reads a blob up to the short limit. Returns true when it fitted (the blob is closed); false
// when it is longer, leaving it open and what was read in the value.
bool TLeitorTabela::LerBlob(const ISC_QUAD& id, TValorBlob& valor, fb::TBlob& aberto)
{
    fb::TStatus status;
    // openBlob takes the id by non-const pointer, so a copy is passed.
    ISC_QUAD copia = id;
    fb::TBlob blob(FAnexo->openBlob(&status, FTransacao, &copia, 0, nullptr));
    std::string& conteudo = valor.Conteudo;
    // One byte over the limit, so a single read can show the blob exceeds it.
    char bloco[LimiteBlobCurto + 1];
    for (;;) {
        unsigned lidos = 0;
        const int r = blob->getSegment(&status, sizeof bloco, bloco, &lidos);
        if (r == IStatus::RESULT_NO_DATA) {
            fb::Fechar(blob, status);
            valor.Estado = TValorBlob::TEstado::Curto;
            return true;
        }
        conteudo.append(bloco, lidos);
        // With limit L, a blob of exactly L bytes is Curto once the next read finds no data; L + 1
        // bytes make it Longo.
        if (conteudo.size() > LimiteBlobCurto) {
            valor.Estado = TValorBlob::TEstado::Longo;
            aberto = std::move(blob);
            return false;
        }
    }
}

// Sends what was read of a long blob and the rest of it as segments, then its end.
bool TLeitorTabela::TransmitirResto(fb::TBlob& blob, std::string inicio)
{
    fb::TStatus status;
    auto colocar = [&](TItemFila::TTipo tipo, std::string segmento) {
        TItemFila item;
        item.Tipo = tipo;
        item.Segmento = std::move(segmento);
        return FFila.Colocar(std::move(item));
    };
    // The bytes already read go out first, as a segment of their own.
    if (!colocar(TItemFila::TTipo::Segmento, std::move(inicio)))
        return false;
    // Each read of up to 65535 bytes is queued as one segment, trimmed to the bytes read.
    std::string segmento(65535, '\0');
    for (;;) {
        unsigned lidos = 0;
        const int r = blob->getSegment(&status, static_cast<unsigned>(segmento.size()),
                                       segmento.data(), &lidos);
        if (r == IStatus::RESULT_NO_DATA)
            break;
        if (!colocar(TItemFila::TTipo::Segmento, segmento.substr(0, lidos)))
            return false;
    }
    fb::Fechar(blob, status);
    // FimBlob marks the end of this blob, so the consumer knows where its segments stop.
    return colocar(TItemFila::TTipo::FimBlob, {});
}
