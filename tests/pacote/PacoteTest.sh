#!/usr/bin/env bash
# The Debian package made from the built tree: both programs, the desktop entry that starts the
# window with its icon, and the libraries the programs link among its dependencies.
#   PacoteTest.sh BUILD_DIR
set -euo pipefail
build=$1
saida=$(mktemp -d)
trap 'rm -rf "$saida"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$saida" >"$saida/cpack.log" 2>&1 ||
    { cat "$saida/cpack.log"; exit 1; }
deb=$(ls "$saida"/*.deb)
dpkg-deb -x "$deb" "$saida/raiz"
raiz=$saida/raiz/usr

falhas=0
falha() { echo "FALHA: $*"; falhas=1; }

for arquivo in bin/vorel-newdatabase bin/vorel-newdatabase-cli \
               share/applications/vorel-newdatabase.desktop; do
    [[ -f $raiz/$arquivo ]] || falha "o pacote não tem $arquivo"
done
for programa in vorel-newdatabase vorel-newdatabase-cli; do
    [[ -x $raiz/bin/$programa ]] || falha "$programa não é executável"
done

entrada=$raiz/share/applications/vorel-newdatabase.desktop
if [[ -f $entrada ]]; then
    desktop-file-validate "$entrada" || falha "a entrada da área de trabalho não é válida"
    programa=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entrada")
    [[ -x $raiz/bin/$programa ]] || falha "Exec=$programa não está no pacote"
    icone=$(sed -n 's/^Icon=//p' "$entrada")
    for tamanho in 16 32 48 256; do
        [[ -f $raiz/share/icons/hicolor/${tamanho}x${tamanho}/apps/$icone.png ]] ||
            falha "falta o ícone $icone de ${tamanho}x${tamanho}"
    done
fi

dependencias=$(dpkg-deb -f "$deb" Depends)
for biblioteca in libqt6widgets6 libfbclient2; do
    [[ $dependencias == *"$biblioteca"* ]] || falha "Depends não cita $biblioteca: $dependencias"
done

exit $falhas
