#include "FormatoNumero.h"

std::string Milhares(std::int64_t numero)
{
    // The magnitude as unsigned, so that the smallest int64 has one too.
    const bool negativo = numero < 0;
    std::uint64_t resto = negativo ? 0 - static_cast<std::uint64_t>(numero)
                                   : static_cast<std::uint64_t>(numero);
    std::string texto;
    int digitos = 0;
    do {
        if (digitos > 0 && digitos % 3 == 0)
            texto.insert(texto.begin(), '.');
        texto.insert(texto.begin(), static_cast<char>('0' + resto % 10));
        resto /= 10;
        ++digitos;
    } while (resto > 0);
    return negativo ? "-" + texto : texto;
}
