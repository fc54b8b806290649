#!/usr/bin/env bash
# The installed LV2 bundle's Turtle against the LV2 schemas of Debian's lv2-dev, with sord_validate.
# Every .ttl of the bundle must validate. One kind of report is accepted, for the reason given below; any
# other report fails the check.
#
# Accepted: "Subject not in domain lv2:Port" for lv2:portProperty lv2:enumeration / lv2:toggled on the
# plug-in's own lv2:Parameter descriptions. JUCE describes choice and switch parameters this way; the LV2
# schema allows the property on ports only, but hosts read it on parameters too (jalv shows such a
# parameter as a menu or a check box because of it), so removing it would make hosts worse.
# Accepted for the same reason: pg:group on those parameters, naming one of the bundle's own pg:Group
# sections. LV2 has no other way to group parameters; JUCE writes it, and hosts (JUCE's own LV2 hosting
# among them) read it to show each parameter under its section.
E2E_NAME=lv2-turtle
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup
e2e_require sord_validate dpkg-query

mapfile -t schemas < <(dpkg-query -L lv2-dev 2>/dev/null | grep '\.ttl$' || true)
[ ${#schemas[@]} -gt 20 ] || e2e_fail "cannot run: the LV2 schemas of lv2-dev are not installed (found ${#schemas[@]} .ttl files)"

mkdir -p "$HOME/.lv2"
cp -r "$E2E_LV2_BUNDLE" "$HOME/.lv2/"
bundle="$HOME/.lv2/$(basename "$E2E_LV2_BUNDLE")"
mapfile -t turtle < <(find "$bundle" -name '*.ttl' | sort)
[ ${#turtle[@]} -ge 3 ] || e2e_fail "the installed bundle has ${#turtle[@]} .ttl files, expected manifest, dsp and ui"
e2e_log "validating ${#turtle[@]} files of $(basename "$bundle") against ${#schemas[@]} schema files"

report="$E2E_OUT/sord_validate.txt"
sord_validate "${schemas[@]}" "${turtle[@]}" >"$report" 2>&1 || true
grep -q "^Found [0-9]* errors\|^No errors found\|errors among" "$report" ||
  e2e_fail "sord_validate did not finish its check: $(tail -n3 "$report")"

# Each report is an "error:" or "warning:" line followed by the subject, predicate and object.
plugPrefix="$E2E_LV2_URI:"
verdict=$(awk -v plug="$plugPrefix" -v dsp="$bundle/dsp.ttl" '
  function parameter(uri,    id, line, found) {
    id = substr(uri, length(plug) + 1)
    found = 0
    while ((getline line < dsp) > 0) {
      if (line == "plug:" id) { getline line < dsp; found = (line ~ /^\ta lv2:Parameter ;/); break }
    }
    close(dsp)
    return found
  }
  function judge() {
    if (message == "") return
    if (message == "error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port>" &&
        index(term[1], plug) == 1 && parameter(term[1]) &&
        ((term[2] == "http://lv2plug.in/ns/lv2core#portProperty" &&
          (term[3] == "http://lv2plug.in/ns/lv2core#enumeration" || term[3] == "http://lv2plug.in/ns/lv2core#toggled")) ||
         (term[2] == "http://lv2plug.in/ns/ext/port-groups#group" && index(term[3], plug "paramgroup_") == 1)))
      accepted++
    else {
      rejected++
      print "unexpected: " message " | " term[1] " | " term[2] " | " term[3] > "/dev/stderr"
    }
    message = ""; n = 0; delete term
  }
  /^(error|warning): / && !/errors among/ { judge(); message = $0; next }
  /^Found [0-9]+ errors/ { judge(); next }
  /^ +[^ ]/ && message != "" { sub(/^ +/, ""); term[++n] = $0; next }
  END { judge(); printf "%d %d\n", accepted, rejected }
' "$report") || e2e_fail "could not read the sord_validate report"
read -r accepted rejected <<<"$verdict"
[ "$rejected" -eq 0 ] || e2e_fail "sord_validate reports $rejected problems in the bundle (see $report)"
e2e_log "sord_validate: no errors apart from $accepted accepted lv2:portProperty and pg:group notes on parameters"
e2e_log "passed"
