# Season of one or more phenology runs, drawn from the data that
# tools/plot-season writes into the folder `datadir`:
#   params.gp        nruns, title1..titleN, stagenames and stagepoints (the
#                    stages reached, and the point type of each), outfile,
#                    png, figtitle, xlabeltext, xmin, xmax, vmax,
#                    has_temperature (and tlow, thigh), has_hypocotyl (and
#                    hxmin, hxmax, hmax)
#   vstage.dat       per run a data block: date (YYYY-MM-DD) and V-stage
#   marks.dat        per run a data block: date, V-stage, point type, stage
#   labels.dat       date, height and text of the stage labels (one run only)
#   leaders.dat      date, V-stage and length of the lines from a marker up to
#                    its label, where the label had to stand higher
#   temperature.dat  per run a data block: date, tmax, tmin, tmean
#   hypocotyl.dat    per run a data block: date and hypocotyl length (cm)
#   hmarks.dat       per run a data block: date, length and point type of
#                    planting, radicle and emergence
# Upper panel: V-stage against the date, a marker for each stage on the
# curve (its shape tells the stage, its colour the run), and a legend of
# both. Middle panel, when asked: the daily temperature range as a band and
# the mean as a line. Lower, small panel: hypocotyl length from planting to
# emergence.
#
#   gnuplot -e "datadir='FOLDER'" tools/plot-season.gp

load datadir.'/params.gp'

set encoding utf8
height = has_temperature ? 900 : 750
if (png) {
    set terminal pngcairo size 1150,height noenhanced font "sans,11" background rgb "white"
} else {
    set terminal svg size 1150,height noenhanced font "sans,11" background rgb "white"
}
set output outfile
# the SVG terminal draws points larger than the PNG one
ps = png ? 1.6 : 1.15

vdata = datadir.'/vstage.dat'
mdata = datadir.'/marks.dat'
ldata = datadir.'/labels.dat'
leaders = datadir.'/leaders.dat'
tdata = datadir.'/temperature.dat'
hdata = datadir.'/hypocotyl.dat'
hmdata = datadir.'/hmarks.dat'
title(i) = value(sprintf("title%d", i))
nstages = words(stagenames)

# Where the panels stand (fractions of the figure's height).
top = 0.91
if (has_temperature && has_hypocotyl) {
    vtop = top; vbottom = 0.56; ttop = 0.51; tbottom = 0.33; htop = 0.23; hbottom = 0.07
} else {
    if (has_temperature) {
        vtop = top; vbottom = 0.44; ttop = 0.39; tbottom = 0.09
    } else {
        if (has_hypocotyl) {
            vtop = top; vbottom = 0.40; htop = 0.28; hbottom = 0.09
        } else {
            vtop = top; vbottom = 0.10
        }
    }
}

set xdata time
set timefmt "%Y-%m-%d"
set grid xtics ytics lc rgb "#dddddd"
set border 3
set tics nomirror
# the legend of the stages stands right of the panels
set lmargin at screen 0.07
set rmargin at screen 0.855

set multiplot title figtitle font ",13"

# V-stage, the stage markers and their labels
set tmargin at screen vtop
set bmargin at screen vbottom
set xrange [xmin:xmax]
set yrange [0:vmax]
if (has_temperature) {
    set format x ""
    set xlabel ""
} else {
    set format x "%d %b"
    set xlabel (has_hypocotyl ? "" : xlabeltext)
}
set ylabel "V-stage (main-stem nodes)"
if (nruns > 1) {
    # early in the season the V-stage is low: the top left corner is free
    set key top left Left reverse box opaque samplen 2 width 1
} else {
    unset key
}
plot for [i=1:nruns] vdata index (i-1) using 1:2 \
         with lines linewidth 2.5 linecolor i title title(i), \
     for [i=1:nruns] mdata index (i-1) using 1:2:3 \
         with points pointtype variable pointsize ps linewidth 1.5 linecolor i notitle, \
     ldata using 1:2:3 with labels font ",9" textcolor rgb "#333333" notitle, \
     leaders using 1:2:(0):3 with vectors nohead linecolor rgb "#aaaaaa" notitle

# the legend of the stage markers: a plot of nothing but its key, over the first
set key at screen 0.87, screen vtop left top Left reverse box samplen 1 spacing 1.2 width 1 \
    vertical maxrows (nstages + 1) maxcols 1 title "Stages"
unset border
unset xtics
unset ytics
unset grid
set xlabel ""
set ylabel ""
plot NaN notitle, \
     for [k=1:nstages] keyentry with points pointtype int(word(stagepoints, k)) \
         pointsize 0.9 * ps linewidth 1.5 linecolor rgb "#555555" title word(stagenames, k)
set border 3
set xtics nomirror
set ytics nomirror
set grid xtics ytics lc rgb "#dddddd"

# daily temperatures
if (has_temperature) {
    set tmargin at screen ttop
    set bmargin at screen tbottom
    set yrange [tlow:thigh]
    set format x "%d %b"
    set xlabel (has_hypocotyl ? "" : xlabeltext)
    set ylabel "Temperature (°C)"
    unset key
    set title "Daily temperature: minimum to maximum (band) and mean (line)" font ",10" \
        offset 0,-0.6
    plot for [i=1:nruns] tdata index (i-1) using 1:3:2 \
             with filledcurves linecolor i fillstyle transparent solid 0.18 noborder notitle, \
         for [i=1:nruns] tdata index (i-1) using 1:4 \
             with lines linewidth 1.2 linecolor i notitle
    unset title
}

# hypocotyl length, planting to emergence
if (has_hypocotyl) {
    set tmargin at screen htop
    set bmargin at screen hbottom
    set xrange [hxmin:hxmax]
    set yrange [0:hmax]
    set format x "%d %b"
    set xlabel xlabeltext
    set ylabel "Hypocotyl (cm)"
    unset key
    set title "Hypocotyl length, planting to emergence" font ",10" offset 0,-0.6
    plot for [i=1:nruns] hdata index (i-1) using 1:2 \
             with lines linewidth 2 linecolor i notitle, \
         for [i=1:nruns] hmdata index (i-1) using 1:2:3 \
             with points pointtype variable pointsize ps linewidth 1.5 linecolor i notitle
}

unset multiplot
set output
