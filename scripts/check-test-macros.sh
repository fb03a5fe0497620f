#!/usr/bin/env bash
# The test-macro check: Qt's test macros (QVERIFY, QCOMPARE, QTRY_*, QFAIL, ...) end a failing check
# with a plain return. Inside a GoogleTest test (or a Google Benchmark) nothing sees that return, and
# the test passes. Those sources use GoogleTest's assertions, and wait with
# ASSERT_TRUE(QTest::qWaitFor(...)) << "what was waited for".
#
# Usage: scripts/check-test-macros.sh [FILE|FOLDER...]   (default: every test and benchmark folder)
#        scripts/check-test-macros.sh --self-test        (shows that the check finds a use, and only a use)
# Each use is printed as file:line: text; the status is 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# A use is the name followed by "(": a name in a comment or a string ("no QVERIFY here") is not one.
readonly macros='Q(TRY_[A-Z_]+|VERIFY[A-Z0-9_]*|COMPARE[A-Z_]*|FAIL|SKIP|EXPECT_FAIL|FETCH[A-Z_]*|TEST)'
readonly pattern="(^|[^A-Za-z0-9_])${macros}[[:space:]]*\\("

check() {
    local files=()
    while IFS= read -r -d '' file; do
        files+=("$file")
    done < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0 | sort -z)
    [ ${#files[@]} -gt 0 ] || { echo "test-macro check: no sources in $*" >&2; return 2; }
    local found
    # Line comments are left out first, so "// QVERIFY(x) would return" does not count.
    found=$(awk -v pattern="$pattern" '{
        line = $0
        sub(/\/\/.*/, "", line)
        if (line ~ pattern) printf "%s:%d: %s\n", FILENAME, FNR, $0
    }' "${files[@]}")
    if [ -n "$found" ]; then
        echo "$found" | sed 's/^/test-macro check: Qt test macro in a GoogleTest source: /' >&2
        echo "test-macro check: use GoogleTest assertions; wait with ASSERT_TRUE(QTest::qWaitFor(...)) << \"what\"" >&2
        return 1
    fi
    echo "test-macro check: passed (${#files[@]} files)"
}

self_test() {
    local dir
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' RETURN
    cat >"$dir/Clean.cpp" <<'EOF'
// QVERIFY(x) would return from the test: this comment is no use of it.
TEST(Clean, Waits) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; })) << "done";
    const char* text = "QCOMPARE is named here";
    MY_QVERIFY_LIKE(x);
}
EOF
    cat >"$dir/Uses.cpp" <<'EOF'
TEST(Uses, Waits) {
    start();
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    EXPECT_TRUE(ok); QCOMPARE (a, b);
    QVERIFY2(ok, "why");
    if (!ok) QFAIL("no");
}
EOF
    local out status=0
    out=$(check "$dir/Clean.cpp" 2>&1) || { echo "self-test: a clean file fails the check: $out" >&2; return 1; }
    out=$(check "$dir" 2>&1) || status=$?
    if [ $status != 1 ]; then
        echo "self-test: a file with Qt test macros passes the check (status $status): $out" >&2
        return 1
    fi
    local want
    for want in "$dir/Uses.cpp:3: " "$dir/Uses.cpp:4: " "$dir/Uses.cpp:5: " "$dir/Uses.cpp:6: "; do
        if ! grep -qF "$want" <<<"$out"; then
            echo "self-test: the check does not name $want: $out" >&2
            return 1
        fi
    done
    if grep -qF "Clean.cpp" <<<"$out"; then
        echo "self-test: the check names the clean file: $out" >&2
        return 1
    fi
    echo "test-macro check self-test: passed"
}

if [ "${1:-}" = --self-test ]; then
    self_test
elif [ $# -gt 0 ]; then
    check "$@"
else
    check apps/*/tests apps/*/bench
fi
