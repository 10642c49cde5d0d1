# Timing of the R package: N runs of examples/ny_planting.txt on New York
# 2015 weather parsed once, through tarven_run in a loop (with its data
# frames, which tarven_run always builds) and through tarven_run_many on one
# and two threads. Each figure is the best of three timings.
#   R_LIBS=<library holding tarven> Rscript bench/r_run.R [N]   (from the checkout's top)
library(tarven)
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.integer(args[1]) else 10000L
run_input <- tarven_read_run_input("examples/ny_planting.txt")
weather <- tarven_read_weather("examples/NEWYORK_2015.txt")
best <- function(work) min(replicate(3, system.time(work())[["elapsed"]]))
loop <- best(function() for (i in seq_len(n)) tarven_run(run_input, weather))
design <- rep(list(run_input), n)
many1 <- best(function() tarven_run_many(design, weather, threads = 1))
many2 <- best(function() tarven_run_many(design, weather, threads = 2))
cat(sprintf("%d runs: tarven_run loop %.2f s (%.0f us/run); tarven_run_many 1 thread %.2f s, 2 threads %.2f s\n",
            n, loop, 1e6 * loop / n, many1, many2))
