"""The run input in Python: fields by the checker's names, built from keywords
or a dict, copied with changes, written in the layout of examples/ and read
back exactly; wrong types and unknown names raise, naming the field."""

import copy
import os
import pathlib
import pickle

import pytest

import tarven
from conftest import EXAMPLES

PLANTING = os.path.join(EXAMPLES, "ny_planting.txt")


@pytest.fixture
def planting():
    return tarven.read_run_input(PLANTING)


def test_fields_have_the_checkers_names_and_types(planting):
    fields = tarven.RunInput.fields()
    assert len(fields) == 66
    assert fields[:3] == ("weatherFile", "plantingDoy", "plantingMonth")
    assert planting.weatherFile == "NEWYORK_2015.txt"
    assert planting.plantingDoy == 135 and isinstance(planting.plantingDoy, int)
    assert planting.R1Rmax == 0.07
    # single precision fields read as the decimal the file holds
    assert planting.maturityGroup == 3.0 and planting.nodeEndProgress == 0.6
    assert list(planting.to_dict()) == list(fields)


def test_write_gives_the_file_it_was_read_from(planting, tmp_path):
    planting.write(tmp_path / "copy.txt")
    with open(PLANTING) as original, open(tmp_path / "copy.txt") as written:
        assert written.read() == original.read()


def test_every_field_reads_back_as_it_was_set(tmp_path):
    values = {}
    for i, name in enumerate(tarven.RunInput.fields()):
        kind = type(getattr(tarven.RunInput(), name))
        values[name] = (f"w{i}.txt" if kind is str else -i * 7 if kind is int
                        else 1 / (i + 3) * 10 ** (i % 9 - 4))
    written = tarven.RunInput(values)
    written.write(tmp_path / "all.txt")
    read = tarven.read_run_input(tmp_path / "all.txt")
    assert read == written
    for name in tarven.RunInput.fields():  # floats exactly, single precision too
        assert getattr(read, name) == getattr(written, name), name


def test_built_from_keywords_or_a_dict_and_copied_with_changes(planting):
    from_dict = tarven.RunInput(planting.to_dict())
    assert from_dict == planting
    assert tarven.RunInput(planting.to_dict(), maturityGroup=4.2).maturityGroup == 4.2
    later = planting.replace(maturityGroup=4.2, plantingDoy=150)
    assert (later.maturityGroup, later.plantingDoy) == (4.2, 150)
    assert (planting.maturityGroup, planting.plantingDoy) == (3.0, 135), "replace changed it"
    assert later != planting
    fresh = tarven.RunInput(cultivarName="CV")
    assert (fresh.cultivarName, fresh.weatherFile, fresh.R1Rmax) == ("CV", "", 0.0)
    assert pickle.loads(pickle.dumps(later)) == later
    assert copy.deepcopy(later) == later and copy.copy(later) is not later
    later.stemType = 1
    assert later.stemType == 1
    later.weatherFile = pathlib.Path("data", "x.txt")  # a path is a word too
    assert later.weatherFile == os.path.join("data", "x.txt")


@pytest.mark.parametrize("field, value, error, words", [
    ("maturityGroup", "3", TypeError, ["maturityGroup", "real number", "str"]),
    ("maturityGroup", True, TypeError, ["maturityGroup"]),
    ("plantingDoy", 135.5, TypeError, ["plantingDoy", "whole number", "float"]),
    ("plantingDoy", "135", TypeError, ["plantingDoy"]),
    ("plantingDoy", 2 ** 31, ValueError, ["plantingDoy", "32 bits"]),
    ("weatherFile", 7, TypeError, ["weatherFile", "str", "int"]),
    ("R1Rmax", float("nan"), ValueError, ["R1Rmax", "finite"]),
    ("R35Fraction", 1e39, ValueError, ["R35Fraction", "single precision"]),
    ("R1Rmax", None, TypeError, ["R1Rmax", "NoneType"]),
])
def test_wrong_values_raise_naming_the_field(planting, field, value, error, words):
    for attempt in (lambda: planting.replace(**{field: value}),
                    lambda: tarven.RunInput({field: value}),
                    lambda: setattr(planting, field, value)):
        with pytest.raises(error) as raised:
            attempt()
        for word in words:
            assert word in str(raised.value)
    assert planting == tarven.read_run_input(PLANTING), "a refused value was kept"


def test_unknown_field_names_raise_naming_the_field(planting):
    with pytest.raises(TypeError, match="no field 'maturityGrup'; did you mean 'maturityGroup'"):
        planting.replace(maturityGrup=4)
    with pytest.raises(TypeError, match="no field 'colour'"):
        tarven.RunInput(colour="red")
    with pytest.raises(AttributeError):
        planting.colour = "red"


def test_numpy_numbers_are_numbers(planting):
    np = pytest.importorskip("numpy")
    changed = planting.replace(maturityGroup=np.float32(4.2), plantingDoy=np.int64(140),
                               R1Rmax=np.float64(0.08), stemType=np.int32(1))
    assert (changed.maturityGroup, changed.plantingDoy, changed.R1Rmax, changed.stemType) == \
        (4.2, 140, 0.08, 1)


@pytest.mark.parametrize("field, value", [("weatherFile", ""), ("cultivarName", "CV 30"),
                                          ("outputFile", "a\nb")])
def test_write_refuses_words_the_file_cannot_hold(planting, tmp_path, field, value):
    with pytest.raises(ValueError, match=field):
        planting.replace(**{field: value}).write(tmp_path / "x.txt")
    assert not (tmp_path / "x.txt").exists()
