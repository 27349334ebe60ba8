#!/usr/bin/env bash
# Makes a manual page from a program's --help and --version.
#   scripts/manpage.sh PROGRAM "ONE-LINE DESCRIPTION" OUT.1
# The help's first "usage:" lines become the synopsis, the rest the
# description; lines indented by two spaces ("  --name ...", "  command ...")
# become tagged paragraphs.
set -euo pipefail
program=$1
summary=$2
out=$3
name=$(basename "$program")
help=$("$program" --help)
version=$("$program" --version | awk '{ print $NF; exit }')

esc() { sed -e 's/\\/\\e/g' -e 's/^\([.'"'"']\)/\\\&\1/' -e 's/-/\\-/g'; }

{
  echo ".TH $(echo "$name" | tr '[:lower:]' '[:upper:]') 1 \"\" \"$name $version\" \"User Commands\""
  echo ".SH NAME"
  echo "$name \\- $summary"
  echo ".SH SYNOPSIS"
  printf '%s\n' "$help" | awk '
    /^ *[Uu]sage: */ { sub(/^ *[Uu]sage: */, ""); print "\001BR"; print; more = 1; next }
    more && /^       [a-z]/ { sub(/^ +/, ""); print "\001BR"; print; next }
    { more = 0 }' | esc | sed 's/^\x01BR$/.br/'
  echo ".SH DESCRIPTION"
  printf '%s\n' "$help" | awk '
    /^ *[Uu]sage: */ { skip = 1; next }
    skip && /^       [a-z]/ { next }
    { skip = 0 }
    /^$/ { print "\001PP"; next }
    /^  [^ ]/ {
      line = $0; sub(/^ +/, "", line)
      # "--opt VALUE   text" or "command  text": the tag, then the text
      if (match(line, /  +/)) { tag = substr(line, 1, RSTART - 1); text = substr(line, RSTART + RLENGTH) }
      else { tag = line; text = "" }
      print "\001TP"; print tag; if (text != "") print text; next
    }
    { line = $0; sub(/^ +/, "", line); print line }' | esc | sed -e 's/^\x01TP$/.TP/' -e 's/^\x01PP$/.PP/'
  echo ".SH VERSION"
  echo "$name $version"
} > "$out"
