# Season of one or more phenology runs, drawn from the data that
# tools/plot-season writes into the folder `datadir`:
#   params.gp      nruns, title1..titleN, outfile, png, figtitle, xlabeltext,
#                  xmin, xmax, vmax, has_hypocotyl (and hxmin, hxmax, hmax)
#   vstage.dat     per run a data block: date (YYYY-MM-DD) and V-stage
#   stages.dat     per run a data block: date and stage name
#   hypocotyl.dat  per run a data block: date and hypocotyl length (cm)
# Upper panel: V-stage against the date, the stages as labelled dashed
# vertical marks in the colour of their run. Lower, small panel: hypocotyl
# length from planting to emergence.
#
#   gnuplot -e "datadir='FOLDER'" tools/plot-season.gp

load datadir.'/params.gp'

if (png) {
    set terminal pngcairo size 1100,750 noenhanced font "sans,11" background rgb "white"
} else {
    set terminal svg size 1100,750 noenhanced font "sans,11" background rgb "white"
}
set output outfile

vdata = datadir.'/vstage.dat'
sdata = datadir.'/stages.dat'
hdata = datadir.'/hypocotyl.dat'
title(i) = value(sprintf("title%d", i))

set xdata time
set timefmt "%Y-%m-%d"
set grid xtics ytics lc rgb "#dddddd"
set border 3
set tics nomirror
set lmargin at screen 0.08
set rmargin at screen 0.97

set multiplot title figtitle font ",13"

# V-stage and stage marks
set tmargin at screen 0.91
set bmargin at screen (has_hypocotyl ? 0.40 : 0.10)
set xrange [xmin:xmax]
set yrange [0:vmax]
set format x "%d %b"
set xlabel (has_hypocotyl ? "" : xlabeltext)
set ylabel "V-stage (main-stem nodes)"
set key bottom right box
plot for [i=1:nruns] sdata index (i-1) using 1:(0):(0):(vmax) \
         with vectors nohead dashtype 2 linecolor i notitle, \
     for [i=1:nruns] sdata index (i-1) using 1:(vmax):2 \
         with labels rotate by 90 right offset -0.6,-0.4 textcolor lt i font ",9" notitle, \
     for [i=1:nruns] vdata index (i-1) using 1:2 \
         with lines linewidth 2.5 linecolor i title title(i)

# hypocotyl length, planting to emergence
if (has_hypocotyl) {
    set tmargin at screen 0.30
    set bmargin at screen 0.09
    set xrange [hxmin:hxmax]
    set yrange [0:hmax]
    set format x "%d %b"
    set xlabel xlabeltext
    set ylabel "Hypocotyl (cm)"
    unset key
    set title "Hypocotyl length, planting to emergence" font ",10" offset 0,-0.6
    plot for [i=1:nruns] sdata index (i-1) using 1:(0):(0):(hmax) \
             with vectors nohead dashtype 2 linecolor i notitle, \
         for [i=1:nruns] sdata index (i-1) using 1:(hmax):2 \
             with labels rotate by 90 right offset -0.6,-0.4 textcolor lt i font ",9" notitle, \
         for [i=1:nruns] hdata index (i-1) using 1:2 \
             with linespoints linewidth 2 pointtype 7 pointsize 0.6 linecolor i notitle
}

unset multiplot
set output
