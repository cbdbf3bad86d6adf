# Answers one question about the program's screen report (the file that
# BELVANE_E2E_GEOMETRY names; its format is described in
# platform/screenreport/ScreenReport.h). Only complete groups count; each
# group's position is the line number of its "end" line, so positions grow
# across the runs of one scenario. Exits 1 when there is no answer (yet).
#   awk -F'\t' -v q=QUESTION -v a=ARG -v b=ARG -v c=ARG -f places.awk FILE
# Questions:
#   last                   position of the last complete group (0 for none)
#   place FORM CONTROL     "x y w h visible enabled" of a control on screen
#   row FORM LIST TEXT     "x y w h selected index" of a row in view
#   selected FORM LIST     the text of the selected row
#   text FORM CONTROL      a control's text
#   focus                  "FORM CONTROL" that has the keyboard
#   window AFTER           the first form or box shown after position AFTER:
#                          position, kind, form, winid, title and message text,
#                          separated by the unit separator (octal 037)
#   menu FORM AFTER        position of a showing of menu FORM after AFTER
#   titled TITLE           "form winid" of a window on screen with that title
#   hidden FORM AFTER      succeeds when FORM left the screen after AFTER
#   running                succeeds when a run's window is on the screen

function reset(   k) {
  for (k in shown) delete shown[k]
  focus = "- -"
}

# Applies the group held in g[1..n], whose end is at line `pos`.
function apply(pos,   i, f, head, form, ctl, key) {
  split(g[1], head, "\t")
  if (head[1] == "start") {
    reset()
  } else if (head[1] == "show" || head[1] == "state") {
    form = head[5]
    shown[form] = 1
    gen[form]++
    kind[form] = head[4]
    winid[form] = head[6]
    title[form] = head[7]
    message = ""
    for (i = 2; i <= n; i++) {
      split(g[i], f, "\t")
      key = form SUBSEP f[2]
      if (f[1] == "place") {
        place[key] = f[3] " " f[4] " " f[5] " " f[6] " " f[7] " " f[8]
        placegen[key] = gen[form]
      } else if (f[1] == "rows") {
        rowsgen[key] = gen[form]
        nrows[key] = 0
      } else if (f[1] == "row") {
        nrows[key]++
        rowtext[key, nrows[key]] = f[9]
        rowrest[key, nrows[key]] = f[4] " " f[5] " " f[6] " " f[7] " " f[8] " " f[3]
        rowsel[key, nrows[key]] = f[8]
      } else if (f[1] == "text") {
        text[key] = f[3]
        textgen[key] = gen[form]
        if (f[2] == "Text") message = f[3]
      }
    }
    if (head[1] == "show") {
      shows++
      showpos[shows] = pos
      showkind[shows] = head[4]
      showform[shows] = form
      showwin[shows] = head[6]
      showtitle[shows] = head[7]
      showtext[shows] = message
    }
  } else if (head[1] == "hide") {
    shown[head[4]] = 0
    hidepos[head[4]] = pos
  } else if (head[1] == "focus") {
    focus = head[4] " " head[5]
  }
  last = pos
}

BEGIN { n = 0; last = 0; shows = 0; US = "\037"; reset() }
$1 == "end" { apply(NR); n = 0; next }
{ g[++n] = $0 }

function current(form, key, which) {
  return shown[form] && which[key] == gen[form]
}

END {
  key = a SUBSEP b
  if (q == "last") { print last; exit 0 }
  if (q == "place") {
    if (current(a, key, placegen)) { print place[key]; exit 0 }
    exit 1
  }
  if (q == "row" || q == "selected") {
    if (!current(a, key, rowsgen)) exit 1
    for (i = 1; i <= nrows[key]; i++) {
      if (q == "row" && rowtext[key, i] == c) { print rowrest[key, i]; exit 0 }
      if (q == "selected" && rowsel[key, i] == 1) { print rowtext[key, i]; exit 0 }
    }
    exit 1
  }
  if (q == "text") {
    if (current(a, key, textgen)) { print text[key]; exit 0 }
    exit 1
  }
  if (q == "focus") { print focus; exit 0 }
  if (q == "window") {
    for (i = 1; i <= shows; i++)
      if (showpos[i] > a + 0 && showkind[i] != "menu") {
        print showpos[i] US showkind[i] US showform[i] US showwin[i] US showtitle[i] US showtext[i]
        exit 0
      }
    exit 1
  }
  if (q == "menu") {
    for (i = 1; i <= shows; i++)
      if (showpos[i] > b + 0 && showkind[i] == "menu" && showform[i] == a) { print showpos[i]; exit 0 }
    exit 1
  }
  if (q == "titled") {
    for (form in shown)
      if (shown[form] && title[form] == a) { print form " " winid[form]; exit 0 }
    exit 1
  }
  if (q == "hidden") exit !(hidepos[a] > b + 0)
  if (q == "running") {
    for (form in shown) if (shown[form]) exit 0
    exit 1
  }
  print "places.awk: unknown question " q > "/dev/stderr"
  exit 2
}
