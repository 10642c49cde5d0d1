# tarven_run_many is a loop of tarven_run on a pool of threads.

design <- function() {
  x <- example_input()
  grid <- expand.grid(group = c(1.5, 3, 4.5), planting = c(120L, 135L, 160L))
  runs <- Map(function(g, p) tarven_run_input(maturityGroup = g, plantingDoy = p, base = x),
              grid$group, grid$planting)
  names(runs) <- sprintf("mg%s_doy%d", grid$group, grid$planting)
  list(grid = grid, runs = runs)
}

test_that("tarven_run_many equals a loop of tarven_run, on one thread or several", {
  d <- design()
  w <- example_weather()
  for (threads in c(1, 2, 5)) {
    table <- tarven_run_many(d$runs, w, threads = threads)
    expect_equal(table$position, seq_along(d$runs))
    expect_equal(table$input_file, names(d$runs))
    for (i in seq_along(d$runs)) {
      stages <- tarven_run(d$runs[[i]], w)$stages
      for (k in seq_len(nrow(stages))) {
        stage <- stages$stage[k]
        expect_identical(table[[paste0(stage, "_doy")]][i], stages$doy[k])
        expect_identical(table[[paste0(stage, "_date")]][i], stages$date[k])
        expect_identical(table[[paste0(stage, "_status")]][i], stages$status[k])
      }
    }
  }
})

test_that("no runs give an empty table with the columns of tarven-batch", {
  table <- tarven_run_many(list(), example_weather())
  expect_equal(nrow(table), 0L)
  expect_equal(names(table)[1:3], c("position", "input_file", "weather_file"))
  expect_equal(names(table)[length(table)], "failures")
})

test_that("a factorial of maturity group and planting date gives the expected ordering", {
  d <- design()
  table <- cbind(d$grid, tarven_run_many(d$runs, example_weather(), threads = 2))
  expect_true(all(table$r7_status == "reached"))
  for (p in unique(table$planting)) {
    # later maturity groups flower and mature no earlier when sown the same day
    one <- table[table$planting == p, ]
    one <- one[order(one$group), ]
    expect_false(is.unsorted(one$r1_date))
    expect_false(is.unsorted(one$r7_date))
    expect_lt(one$r7_date[1], one$r7_date[nrow(one)])
  }
  for (g in unique(table$group)) {
    # later sowing: later emergence and maturity, and a shorter season to R7
    one <- table[table$group == g, ]
    one <- one[order(one$planting), ]
    expect_false(is.unsorted(one$emergence_date))
    expect_false(is.unsorted(one$r7_date))
    expect_false(is.unsorted(rev(as.numeric(one$r7_date - one$planting_date))))
  }
})
