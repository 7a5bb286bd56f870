#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing; then fetches the
# JavaScript grammar of tree-sitter (and, for the Windows build, the sources of its runtime) from
# npm at pinned versions, checks them against their checksums and unpacks them under build/_deps/
# (ignored by git), where CMake looks for them.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev googletest
    duktape-dev libtree-sitter-dev libpng-dev libbenchmark-dev
    clang-format clang-tidy
    g++-mingw-w64-x86-64-posix wine64
)

missing=()
for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$pkg")
    fi
done

# npm may come with a Node.js from elsewhere, whose package conflicts with Debian's npm.
if ! command -v npm >/dev/null; then
    missing+=(npm)
fi

if [[ ${#missing[@]} -gt 0 ]]; then
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        sudo=(sudo)
    fi
    echo "deps: installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm packages: name, version, sha256 of the packed tarball. The grammar is one generated for the
# runtime's ABI 14 (Debian's libtree-sitter 0.20.7); the runtime's C sources (vendored by the node
# binding) are built only by the Windows cross build, which has no Debian library to link.
npm_packages=(
    "tree-sitter-javascript 0.20.4 965ad1cdbcd2383329d1d93de69fcbdde08602cc8c8f6131d6023b42007e7bc7"
    "tree-sitter 0.20.6 e632c8fa3f554ba10b6008b937b224e0437bf8b5528b6661c11ccaa003c65570"
)
deps_dir=build/_deps
for entry in "${npm_packages[@]}"; do
    read -r name version sha256 <<<"$entry"
    dir=$deps_dir/$name-$version
    if [[ -f $dir/.verified ]]; then
        continue
    fi
    echo "deps: fetching $name@$version from npm"
    rm -rf "$dir"
    mkdir -p "$dir"
    tarball=$(cd "$dir" && npm pack --silent "$name@$version" | tail -n 1)
    if ! echo "$sha256  $dir/$tarball" | sha256sum --check --quiet; then
        echo "deps: $name@$version does not match its checksum" >&2
        rm -rf "$dir"
        exit 1
    fi
    tar -xzf "$dir/$tarball" -C "$dir" --strip-components=1
    rm "$dir/$tarball"
    touch "$dir/.verified"
done
