"""The practice questions of data/TORVA.PRQ, in our own words.

Each question is made by q(name, text, gives, ask, positive, ...). `gives` holds
(quantity, low, high) or (quantity, low, high, unit) with the bounds as the bank
types them (their last digit sets the step of the drawn numbers; one bound
alone, high None, is a fixed value, for what the words say: "from rest",
"stops", "steady"); a unit gives the value in that unit, and the words write it
after the slot. `keep` holds the KEEP rules that keep the draws sensible
("S > 0": the stone is still above the hand), `figures` the figures the answer
is to be given to: the fewest figures of the data, which
tests/question_bank_test.cpp checks. make_reference_texts.py writes the bank;
the test works every question.
"""

UP = "up"
DOWN = "down"
MOTION = "its direction of motion"
G_UP = [("A", "-9.80", None)]
G_DOWN = [("A", "9.80", None)]


def q(name, text, gives, ask, positive, moment=None, keep=(), figures=2):
    return dict(name=name, text=text, gives=gives, ask=ask, positive=positive,
                moment=moment, keep=list(keep), figures=figures)


QUESTIONS = [
    # Speeding up.
    q("car-from-rest",
      "From rest, a car speeds up steadily at {A} m/s² for {T} s. Take its"
      " direction of motion as positive. How fast is it going then?",
      [("U", "0", None), ("A", "1.5", "4.0"), ("T", "4.0", "9.0")],
      ("V", "how fast the car is going at the end"), MOTION, keep=["V <= 30"]),
    q("train-speeds-up",
      "A train moving at {U} m/s speeds up steadily to {V} m/s in {T} s."
      " Take its direction of motion as positive. What is its acceleration?",
      [("U", "8.0", "14.0"), ("V", "18.0", "26.0"), ("T", "20", "40")],
      ("A", "for the train's acceleration"), MOTION),
    q("cyclist-distance",
      "A cyclist at {U} m/s speeds up steadily at {A} m/s² for {T} s. Take"
      " her direction of motion as positive. How far does she go?",
      [("U", "3.0", "6.0"), ("A", "0.40", "0.90"), ("T", "5.0", "12.0")],
      ("S", "how far the cyclist goes"), "her direction of motion",
      keep=["V <= 12"]),
    q("take-off-time",
      "From rest, a plane speeds up steadily at {A} m/s² and lifts off at"
      " {V} m/s. Take its direction of motion as positive. How long is its"
      " run?",
      [("U", "0", None), ("A", "2.0", "4.5"), ("V", "60", "85")],
      ("T", "how long the take-off run lasts"), MOTION),
    q("take-off-length",
      "From rest, a light plane speeds up steadily at {A} m/s² and lifts"
      " off at {V} m/s. Take its direction of motion as positive. How far"
      " does it run?",
      [("U", "0", None), ("A", "1.5", "3.5"), ("V", "30.0", "45.0")],
      ("S", "how far the plane runs before it lifts off"), MOTION),
    q("sprint-start",
      "From rest, a sprinter speeds up steadily and reaches {V} m/s after"
      " {S} m. Take her running direction as positive. What is her"
      " acceleration?",
      [("U", "0", None), ("V", "8.0", "10.5"), ("S", "15.0", "25.0")],
      ("A", "for the sprinter's acceleration"), "her running direction"),
    q("motorbike-time",
      "A motorbike at {U} m/s speeds up steadily at {A} m/s² over the next"
      " {S} m. Take its direction of motion as positive. How long does it"
      " take?",
      [("U", "5.0", "12.0"), ("A", "1.5", "3.0"), ("S", "40", "90")],
      ("T", "how long the motorbike takes over that distance"), MOTION),
    q("lift-rising",
      "A lift starts from rest and rises with a steady acceleration of {A}"
      " m/s² through {S} m. Take up as positive. How fast is it rising then?",
      [("U", "0", None), ("A", "0.50", "1.20"), ("S", "2.0", "6.0")],
      ("V", "how fast the lift is rising at the end"), UP),
    # Braking.
    q("braking-acceleration",
      "A car moving at {U} km/h brakes steadily and stops in {T} s. Take its"
      " direction of motion as positive. What is its acceleration?",
      [("U", "50", "100", "km/h"), ("T", "3.0", "7.0"), ("V", "0", None)],
      ("A", "for the car's acceleration while braking"), MOTION,
      keep=["A >= -8.0"]),
    q("van-stopping-distance",
      "A van at {U} m/s brakes steadily at {A} m/s². Take its direction of"
      " motion as positive. How far does it go before it stops?",
      [("U", "12.0", "25.0"), ("A", "-8.0", "-4.0"), ("V", "0", None)],
      ("S", "how far the van goes before it stops"), MOTION),
    q("bus-slowing-time",
      "A bus slows steadily from {U} km/h to {V} km/h at {A} m/s². Take its"
      " direction of motion as positive. How long does it take?",
      [("U", "50", "80", "km/h"), ("V", "15", "30", "km/h"),
       ("A", "-2.5", "-1.0")],
      ("T", "how long the bus takes to slow down"), MOTION),
    q("skid-start-speed",
      "A car skids to a stop in {S} m, slowing steadily at {A} m/s². Take"
      " its direction of motion as positive. How fast was it going at first?",
      [("S", "20.0", "45.0"), ("A", "-7.0", "-5.0"), ("V", "0", None)],
      ("U", "how fast the car was going when the skid began"), MOTION),
    q("train-braking-speed",
      "A train at {U} m/s brakes steadily at {A} m/s² for {T} s. Take its"
      " direction of motion as positive. How fast is it going then?",
      [("U", "20.0", "30.0"), ("A", "-1.00", "-0.50"), ("T", "10", "18")],
      ("V", "how fast the train is going after braking"), MOTION,
      keep=["V > 0"]),
    q("puck-slowing",
      "An ice puck slides off at {U} m/s and slows steadily, stopping after"
      " {S} m. Take its direction of motion as positive. What is its"
      " acceleration?",
      [("U", "4.0", "9.0"), ("S", "20.0", "50.0"), ("V", "0", None)],
      ("A", "for the puck's acceleration"), MOTION),
    # A dropped stone, up positive and down positive.
    q("dropped-velocity-up",
      "A stone dropped from rest off a bridge falls for {T} s. Take up as"
      " positive, with g = {A} m/s². What is its velocity as it hits the"
      " water?",
      [("U", "0", None), ("T", "1.5", "3.5")] + G_UP,
      ("V", "for the stone's velocity as it hits the water"), UP),
    q("dropped-velocity-down",
      "A stone dropped from rest down a well falls for {T} s. Take down as"
      " positive, with g = {A} m/s². What is its velocity at the bottom?",
      [("U", "0", None), ("T", "1.2", "3.0")] + G_DOWN,
      ("V", "for the stone's velocity at the bottom"), DOWN),
    q("dropped-displacement-up",
      "A ball is dropped from rest and falls freely for {T} s. Take up as"
      " positive, with g = {A} m/s². What is its displacement in that time?",
      [("U", "0", None), ("T", "0.80", "2.50")] + G_UP,
      ("S", "for the ball's displacement"), UP),
    q("dropped-well-time",
      "A stone dropped from rest falls {S} m to the bottom of a well. Take down"
      " as positive, with g = {A} m/s². How long does it fall?",
      [("U", "0", None), ("S", "10.0", "40.0")] + G_DOWN,
      ("T", "how long the stone falls"), DOWN, figures=3),
    q("dropped-cliff-time",
      "A stone dropped from rest off a cliff falls {S} m to the beach. Take"
      " up as positive, with g = {A} m/s². How long does it fall?",
      [("U", "0", None), ("S", "-60.0", "-20.0")] + G_UP,
      ("T", "how long the fall lasts"), UP, figures=3),
    q("dropped-pot-speed",
      "A pot falls from rest off a ledge {S} m above the ground. Take down"
      " as positive, with g = {A} m/s². At what speed does it land?",
      [("U", "0", None), ("S", "3.0", "12.0")] + G_DOWN,
      ("V", "how fast the pot is going when it lands"), DOWN),
    q("dropped-apple-velocity",
      "An apple falls from rest from a branch {S} m above the grass. Take up as"
      " positive, with g = {A} m/s². What is its velocity when it lands?",
      [("U", "0", None), ("S", "-4.0", "-1.5")] + G_UP,
      ("V", "for the apple's velocity when it lands"), UP),
    # A thrown stone, up positive and down positive.
    q("thrown-down-up",
      "A stone thrown down at {U} m/s hits the water {T} s later. Take up"
      " as positive, with g = {A} m/s². What is its velocity then?",
      [("U", "-8.0", "-3.0"), ("T", "1.0", "2.5")] + G_UP,
      ("V", "for the stone's velocity as it hits the water"), UP),
    q("thrown-down-distance",
      "A ball is thrown straight down at {U} m/s from a tower and falls for"
      " {T} s. Take down as positive, with g = {A} m/s². How far does it"
      " fall?",
      [("U", "2.0", "6.0"), ("T", "1.0", "3.0")] + G_DOWN,
      ("S", "how far the ball falls"), DOWN),
    q("thrown-up-height",
      "A ball is thrown straight up at {U} m/s. Take up as positive, with g ="
      " {A} m/s². How high does it rise before it stops for a moment?",
      [("U", "8.0", "20.0"), ("V", "0", None)] + G_UP,
      ("S", "how high the ball rises"), UP),
    q("thrown-up-top-time",
      "A stone is thrown straight up at {U} m/s. Take up as positive, with g ="
      " {A} m/s². How long does it take to reach the top of its flight?",
      [("U", "6.0", "18.0"), ("V", "0", None)] + G_UP,
      ("T", "how long the stone takes to reach the top"), UP),
    q("thrown-up-later-velocity",
      "A stone thrown up at {U} m/s is still above the hand {T} s later."
      " Take up as positive, with g = {A} m/s². What is its velocity then?",
      [("U", "10.0", "15.0"), ("T", "2.0", "3.0")] + G_UP,
      ("V", "for the stone's velocity at that time"), UP, keep=["S > 0"]),
    q("key-thrown-down",
      "A key is thrown straight down at {U} m/s from a balcony {S} m high."
      " Take down as positive, with g = {A} m/s². At what speed does it"
      " land?",
      [("U", "1.0", "4.0"), ("S", "5.0", "15.0")] + G_DOWN,
      ("V", "how fast the key is going when it lands"), DOWN),
    # Thrown up and caught: two moments.
    q("caught-time-in-air",
      "A ball thrown up at {U} m/s is caught at the height it left the"
      " hand. Take up as positive, with g = {A} m/s². How long is it in the"
      " air?",
      [("U", "5.0", "15.0"), ("S", "0", None)] + G_UP,
      ("T", "how long the ball is in the air"), UP),
    q("window-first-pass",
      "A stone thrown up at {U} m/s passes a window {S} m above the hand"
      " twice. Take up as positive, with g = {A} m/s². When is it first"
      " there?",
      [("U", "15.0", "20.0"), ("S", "5.0", "10.0")] + G_UP,
      ("T", "when the stone first passes the window"), UP),
    q("window-second-pass",
      "A ball thrown up at {U} m/s passes a ledge {S} m above the hand"
      " twice. Take up as positive, with g = {A} m/s². When does it fall"
      " past it?",
      [("U", "15.0", "20.0"), ("S", "4.0", "9.0")] + G_UP,
      ("T", "when the ball passes the ledge on its way down"), UP, "later"),
    q("cliff-throw-flight",
      "A ball thrown up at {U} m/s from a cliff top lands on the beach {S}"
      " m below. Take up as positive, with g = {A} m/s². How long is it in"
      " flight?",
      [("U", "5.0", "12.0"), ("S", "-40.0", "-15.0")] + G_UP,
      ("T", "how long the ball is in flight"), UP),
    # Constant velocity.
    q("steady-car",
      "A car drives at a steady {U} km/h along a straight road for {T} s."
      " Take its direction of motion as positive. How far does it go?",
      [("U", "40", "110", "km/h"), ("T", "10", "60"), ("A", "0", None)],
      ("S", "how far the car goes"), MOTION),
    q("steady-ship",
      "A ship keeps a steady {U} m/s on a straight course for {T} s. Take its"
      " direction of motion as positive. What is its velocity at the end?",
      [("U", "4.0", "9.0"), ("T", "100", "600"), ("A", "0", None)],
      ("V", "for the ship's velocity at the end"), MOTION),
    # Average velocity.
    q("runner-average",
      "A runner covers {S} m of a straight track in {T} s. Take his direction"
      " of motion as positive. What is his average velocity?",
      [("S", "100", "400"), ("T", "12.0", "99.9")],
      ("avV", "for the runner's average velocity"), "his direction of motion",
      keep=["avV >= 2.5", "avV <= 10.5"], figures=3),
    q("car-average",
      "A car speeds up steadily from {U} m/s to {V} m/s. Take its direction of"
      " motion as positive. What is its average velocity over that time?",
      [("U", "5.0", "12.0"), ("V", "15.0", "28.0")],
      ("avV", "for the car's average velocity"), MOTION),
    q("train-average-distance",
      "Over {T} min a train's average velocity along a straight track is"
      " {avV} m/s. Take its direction of motion as positive. How far does it"
      " go?",
      [("T", "2.0", "6.0", "min"), ("avV", "15.0", "35.0")],
      ("S", "how far the train goes"), MOTION),
    q("boat-average-time",
      "A boat goes {S} m along a straight canal at an average velocity of"
      " {avV} m/s. Take its direction of motion as positive. How long does"
      " it take?",
      [("S", "200", "900"), ("avV", "1.5", "4.0")],
      ("T", "how long the boat takes"), MOTION),
    q("skater-final",
      "A skater speeds up steadily from {U} m/s, averaging {avV} m/s. Take"
      " her direction of motion as positive. What is her final velocity?",
      [("U", "1.0", "3.0"), ("avV", "3.5", "5.0")],
      ("V", "for the skater's final velocity"), "her direction of motion"),
    # Two passes: the unknown needs two equations.
    q("braking-distance-two",
      "A car moving at {U} m/s brakes steadily and stops in {T} s. Take its"
      " direction of motion as positive. How far does it travel while"
      " braking?",
      [("U", "12.0", "30.0"), ("T", "3.0", "8.0"), ("V", "0", None)],
      ("S", "how far the car goes while braking"), MOTION, keep=["A >= -8.0"]),
    q("speeding-time-two",
      "A car speeds up steadily from {U} m/s to {V} m/s over {S} m. Take its"
      " direction of motion as positive. How long does this take?",
      [("U", "6.0", "12.0"), ("V", "18.0", "30.0"), ("S", "80", "200")],
      ("T", "how long the car takes"), MOTION, keep=["A <= 4.0"]),
    q("bike-final-two",
      "A bike at {U} m/s speeds up steadily and covers {S} m in {T} s. Take its"
      " direction of motion as positive. How fast is it going at the end?",
      [("U", "2.0", "4.0"), ("S", "40.0", "60.0"), ("T", "6.0", "8.0")],
      ("V", "how fast the bike is going at the end"), MOTION,
      keep=["V <= 14"]),
    q("truck-start-two",
      "A truck slows steadily to {V} m/s while it covers {S} m in {T} s. Take"
      " its direction of motion as positive. How fast was it going at the"
      " start?",
      [("V", "2.0", "5.0"), ("S", "40.0", "60.0"), ("T", "5.0", "8.0")],
      ("U", "how fast the truck was going at the start"), MOTION,
      keep=["A <= -0.10"]),
    q("ball-rolls-two",
      "A ball rolling at {U} m/s slows steadily and stops after {S} m. Take its"
      " direction of motion as positive. How long does it take to stop?",
      [("U", "1.0", "3.0"), ("S", "2.0", "8.0"), ("V", "0", None)],
      ("T", "how long the ball takes to stop"), MOTION),
]

HEADER = [
    "; TORVA.PRQ: the practice questions.  Edit them or replace them.",
    "; A question runs from QUESTION name to END:",
    ";   TEXT     its words (several TEXT lines are joined); {A} {U} {V}",
    ";            {S} {T} {avV} are its numbers, written without their sign",
    ";   GIVE     a quantity and its range: GIVE U 12.0 30.0 draws 12.0,",
    ";            12.1 ... 30.0 (the last digit typed sets the step);",
    ";            one number alone is fixed (GIVE V 0 for \"stops\");",
    ";            a negative range points against the positive direction;",
    ";            values are in m, s, m/s and m/s\u00b2 unless a unit follows",
    ";            (GIVE U 40 80 km/h), which the TEXT then writes after",
    ";            the number: {U} km/h",
    ";   KEEP     a rule every draw keeps, on any quantity, given or found:",
    ";            KEEP S > 0 (also <, <= and >=); the others are drawn again",
    ";   ASK      the quantity asked and what it is, for the sentence",
    ";            \"The question asks ...\"",
    ";   POSITIVE the direction the question takes as positive",
    ";   MOMENT   LATER when a time with two moments asks for the later one",
    ";   FIGURES  the figures the answer is to have: FIGURES 2 shows",
    ";            \"Give your answer to 2 figures.\" after the words",
    "; Quantities: A U V S T avV.  Lines starting with ; are notes.",
]


def wrap(text, width):
    out = []
    line = ""
    for word in text.split(" "):
        if line and len(line) + 1 + len(word) > width:
            out.append(line)
            line = word
        else:
            line = word if not line else line + " " + word
    out.append(line)
    return out


def lines():
    out = list(HEADER)
    for question in QUESTIONS:
        out += ["", "QUESTION " + question["name"]]
        out += ["TEXT " + line for line in wrap(question["text"], 66)]
        for given in question["gives"]:
            quantity, low, high = given[:3]
            bounds = low if high is None else low + " " + high
            unit = " " + given[3] if len(given) > 3 else ""
            out.append("GIVE %s %s%s" % (quantity, bounds, unit))
        out += ["KEEP " + rule for rule in question["keep"]]
        out.append("ASK %s %s" % question["ask"])
        out.append("POSITIVE " + question["positive"])
        if question["moment"]:
            out.append("MOMENT " + question["moment"].upper())
        out.append("FIGURES %d" % question["figures"])
        out.append("END")
    return out
