"""A modeller's factorial design: maturity group x sowing date x two
location-years, built from one run input with replace, on weather taken from
the observations in data/ without writing a weather file, run with run_many.

The property checked: at the same site-year and sowing, a later maturity
group never reaches R1 or R7 earlier (nor matures within the year when an
earlier group does not). It must hold under the default
parameter option, which the run input uses: there the maturity group enters
only the maximum rates of R0 to R1, R1 to R5 and R1 to R7, and all three fall
as the group rises (R1Rmax = (0.0965 G + 0.2551) / (2.1107 G + 1) and R7Rmax
= (0.0228 G + 0.0563) / (1.9683 G + 1) both decrease in G), while emergence
to R0 and the photoperiod thresholds do not depend on it. Each day adds
rate x temperature response x photoperiod response >= 0 to a phase's
progress, so with a smaller rate R1 is not reached earlier; R1 to R7 then
starts no earlier and accumulates no faster, so R7 is not reached earlier.
"""

import os

import pandas as pd
import pytest

import tarven
from conftest import EXAMPLES, SOURCE

OBSERVATIONS = os.path.join(SOURCE, "data", "daily-weather-newyork-seattle-2012-2015.csv")
LOCATION_YEARS = {("New York", 2014): ("NEWYORK", 40.78), ("Seattle", 2013): ("SEATTLE", 47.61)}
GROUPS = (1.0, 2.0, 3.0, 4.0, 5.0, 6.0)
SOWINGS = (120, 135, 150, 165)


@pytest.fixture(scope="module")
def weathers():
    observed = pd.read_csv(OBSERVATIONS, parse_dates=["date"])
    made = {}
    for (location, year), (site, latitude) in LOCATION_YEARS.items():
        days = observed[(observed.location == location) & (observed.date.dt.year == year)]
        frame = days.rename(columns={"temp_max": "tmax_c", "temp_min": "tmin_c",
                                     "precipitation": "rain_mm"})
        made[site] = tarven.Weather.from_frame(frame[["date", "tmax_c", "tmin_c", "rain_mm"]],
                                               site=site, latitude=latitude)
    return made


def test_weather_from_the_observations_is_that_of_the_weather_file(weathers):
    """The same observations through tarven-csv2weather (examples/) and through
    a data frame give the same season."""
    observed = pd.read_csv(OBSERVATIONS, parse_dates=["date"])
    days = observed[(observed.location == "New York") & (observed.date.dt.year == 2015)]
    frame = days.rename(columns={"temp_max": "tmax_c", "temp_min": "tmin_c"})
    from_frame = tarven.Weather.from_frame(frame, site="NEWYORK", latitude=40.78)
    run_input = tarven.read_run_input(os.path.join(EXAMPLES, "ny_planting.txt"))
    from_file = tarven.read_weather(os.path.join(EXAMPLES, "NEWYORK_2015.txt"))
    pd.testing.assert_frame_equal(tarven.run(run_input, from_frame).daily,
                                  tarven.run(run_input, from_file).daily)


def test_later_maturity_groups_reach_r1_and_r7_no_earlier(weathers):
    base = tarven.read_run_input(os.path.join(EXAMPLES, "ny_planting.txt"))
    assert base.paramOption == -99, "the property holds under the default option"
    runs, weather_of, design = [], [], []
    for site, weather in weathers.items():
        for sowing in SOWINGS:
            for group in GROUPS:
                runs.append(base.replace(maturityGroup=group, plantingDoy=sowing,
                                         cultivarName=f"MG{group:g}", weatherFile=f"{site}.wx"))
                weather_of.append(weather)
                design.append((site, sowing, group))
    table = tarven.run_many(runs, weather_of, threads=2)
    table[["design_site", "sowing", "group"]] = pd.DataFrame(design)
    assert len(table) == 2 * len(SOWINGS) * len(GROUPS)
    assert table.failures.eq("").all()
    # the late groups sown late at Seattle do not mature by 31 December: the
    # model dates R7 on the last record and the status says so
    assert set(table.r7_status) == {"reached", "not_reached"}
    assert (table.r1_status == "reached").all()
    for (site, sowing), cell in table.groupby(["design_site", "sowing"]):
        cell = cell.sort_values("group")
        assert (cell.site == site).all()
        assert (cell.planting_doy == sowing).all()
        for stage in ("r1", "r7"):
            days = list(cell[stage + "_doy"])
            assert days == sorted(days), (site, sowing, stage, days)
        # and so a group that does not mature in the year is followed by none that does
        matured = list(cell.r7_status == "reached")
        assert matured == sorted(matured, reverse=True), (site, sowing, matured)
        # the design is not flat: maturity groups 1 and 6 mature weeks apart
        assert cell.r7_doy.iloc[-1] - cell.r7_doy.iloc[0] >= 14, (site, sowing)
