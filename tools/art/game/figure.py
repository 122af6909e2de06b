"""The body of the ward's people: a small rig of head, torso, two-part arms and legs that is posed
for one frame (standing or a phase of the walk) and drawn from the front ("down"), from behind
("up") or from the right side ("right"), dressed in the clothes its Look names. The origin of the
drawing is the point between the feet on the ground; y grows downward."""
import math

from face import Mood, draw_head, skin_of
from style import PALETTE, capsule, darker, ellipse, lighter, polygon


class Look:
    """Who a character is and what it wears."""

    def __init__(self, child=False, skin="skin_light", hair="hair_brown", hair_style="short",
                 top="scrubs", top_colour="scrubs_rose", bottom="trousers", bottom_colour=None,
                 shoes="shoe_white", extras=(), inner_colour=None):
        self.child, self.skin, self.hair, self.hair_style = child, skin, hair, hair_style
        self.top, self.top_colour = top, top_colour
        self.bottom, self.bottom_colour = bottom, bottom_colour or top_colour
        self.shoes, self.extras = shoes, set(extras)
        # what shows under an open coat
        self.inner_colour = inner_colour


class Pose:
    """One frame: the view, the walk phase (None when standing), the stride's size, the hold of the
    arms ("side", "belly", "wave", "out" to balance, "work" with busy hands), a forward slump in
    pixels, the face, and for "work" the phase of the hands' motion (busy, radians). The posture
    says how the picture holds the body: "stand", "sit", "lay" (postures.py) or "bust" (a portrait's
    head and shoulders)."""

    def __init__(self, view, phase=None, stride=1.0, arms="side", slump=0.0, mood=None, bob=1.0, busy=0.0,
                 posture="stand"):
        self.posture = posture
        self.view, self.phase, self.stride = view, phase, stride
        self.arms, self.slump, self.bob = arms, slump, bob
        self.mood = mood or Mood()
        self.busy = busy


class Body:
    """Sizes of an adult or a child, in pixels."""

    def __init__(self, child):
        if child:
            self.head_r, self.head_y = 15.5, -76.0
            self.shoulder_y, self.hip_y = -57.0, -30.0
            self.shoulder_w, self.hip_w = 12.5, 10.0
            self.upper_arm, self.fore_arm = 11.5, 11.0
            self.arm_r, self.hand_r, self.leg_r = 4.0, 4.3, 4.8
            self.shoe_rx, self.shoe_ry = 5.8, 3.6
        else:
            self.head_r, self.head_y = 17.5, -98.0
            self.shoulder_y, self.hip_y = -77.0, -42.0
            self.shoulder_w, self.hip_w = 16.5, 13.0
            self.upper_arm, self.fore_arm = 15.0, 14.0
            self.arm_r, self.hand_r, self.leg_r = 4.8, 5.0, 6.0
            self.shoe_rx, self.shoe_ry = 7.0, 4.2
        self.thigh = self.shin = (-self.hip_y - self.shoe_ry - 1.0) / 2.0


def hem_of(look, body):
    """How far down the top reaches: tunics past the hips, gowns, dresses and coats to the knees."""
    if look.top in ("gown", "dress", "coat"):
        return body.hip_y + (body.thigh * 1.25 if look.top != "dress" else body.thigh * 1.05)
    if look.top == "cardigan":
        return body.hip_y + 4
    return body.hip_y + 5


def bare_legs(look):
    return look.bottom in ("bare", "shorts", "skirt")


def draw(pen, look, pose):
    body = Body(look.child)
    if pose.view == "right":
        _draw_side(pen, look, pose, body)
    else:
        _draw_front_or_back(pen, look, pose, body)


# ----------------------------------------------------------------------------------------- parts

def _leg(pen, look, hip, knee, ankle, body, far=False):
    """A leg through hip, knee and ankle, trousers or skin, shorts over the thigh."""
    skin = skin_of(look, Mood())
    colour = skin if bare_legs(look) else PALETTE[look.bottom_colour]
    radius = body.leg_r * (0.82 if bare_legs(look) else 1.0)
    if far:
        colour = darker(colour, 0.12)

    def leg(c):
        capsule(c, hip, knee, radius + 0.6, radius)
        capsule(c, knee, ankle, radius, radius * 0.85)
    pen.part(leg, colour)
    if look.bottom == "shorts":
        mid = (hip[0] + (knee[0] - hip[0]) * 0.55, hip[1] + (knee[1] - hip[1]) * 0.55)
        shorts = PALETTE[look.bottom_colour]
        pen.part(lambda c: capsule(c, hip, mid, body.leg_r + 1.6, body.leg_r + 1.2),
                 darker(shorts, 0.12) if far else shorts)


def _shoe_front(pen, look, x, y, body, far=False):
    colour = PALETTE[look.shoes] if not far else darker(PALETTE[look.shoes], 0.12)
    pen.part(lambda c: ellipse(c, x, y, body.shoe_rx * 0.9, body.shoe_ry), colour,
             highlight=lambda c: ellipse(c, x - 2, y - 1.4, 2.2, 1.0))


def _shoe_side(pen, look, ankle, angle, body, far=False):
    colour = PALETTE[look.shoes] if not far else darker(PALETTE[look.shoes], 0.12)
    x, y = ankle

    def shoe(c):
        c.save()
        c.translate(x, y)
        c.rotate(angle)
        c.new_sub_path()
        c.move_to(-body.shoe_rx * 0.55, -body.shoe_ry * 0.9)
        c.line_to(body.shoe_rx * 0.35, -body.shoe_ry * 0.6)
        c.curve_to(body.shoe_rx * 1.35, -body.shoe_ry * 0.5, body.shoe_rx * 1.45, body.shoe_ry * 0.9,
                   body.shoe_rx * 0.9, body.shoe_ry * 0.95)
        c.line_to(-body.shoe_rx * 0.55, body.shoe_ry * 0.95)
        c.curve_to(-body.shoe_rx * 0.9, body.shoe_ry * 0.9, -body.shoe_rx * 0.9, -body.shoe_ry * 0.8,
                   -body.shoe_rx * 0.55, -body.shoe_ry * 0.9)
        c.close_path()
        c.restore()
    pen.part(shoe, colour)


def _arm(pen, look, mood, shoulder, elbow, hand, body, far=False):
    skin = skin_of(look, mood)
    sleeve = PALETTE[look.top_colour]
    if far:
        skin, sleeve = darker(skin, 0.12), darker(sleeve, 0.12)
    long_sleeves = look.top in ("coat", "sweater", "cardigan")
    if long_sleeves:
        wrist = (elbow[0] + (hand[0] - elbow[0]) * 0.78, elbow[1] + (hand[1] - elbow[1]) * 0.78)

        def arm(c):
            capsule(c, shoulder, elbow, body.arm_r + 1.4, body.arm_r + 0.9)
            capsule(c, elbow, wrist, body.arm_r + 0.9, body.arm_r + 1.0)
        pen.part(arm, sleeve)
    else:
        pen.part(lambda c: (capsule(c, shoulder, elbow, body.arm_r, body.arm_r * 0.9),
                            capsule(c, elbow, hand, body.arm_r * 0.9, body.arm_r * 0.8)), skin)
        cuff = (shoulder[0] + (elbow[0] - shoulder[0]) * 0.6, shoulder[1] + (elbow[1] - shoulder[1]) * 0.6)
        pen.part(lambda c: capsule(c, shoulder, cuff, body.arm_r + 1.3, body.arm_r + 1.0), sleeve)
    pen.part(lambda c: ellipse(c, hand[0], hand[1], body.hand_r, body.hand_r * 1.05), skin)


def _bent_arm(shoulder, angle, bend, body):
    """Elbow and hand of an arm hanging at angle (radians from straight down, + forward) with the
    forearm bent further forward by bend."""
    elbow = (shoulder[0] + math.sin(angle) * body.upper_arm, shoulder[1] + math.cos(angle) * body.upper_arm)
    hand = (elbow[0] + math.sin(angle + bend) * body.fore_arm, elbow[1] + math.cos(angle + bend) * body.fore_arm)
    return elbow, hand


# ----------------------------------------------------------------------------------------- torso

def _torso_front(pen, look, body, top_y, hip_y, back):
    hem = hip_y + (hem_of(look, body) - body.hip_y)
    sw, hw = body.shoulder_w, body.hip_w
    flare = {"gown": 4.5, "dress": 7.0, "coat": 5.0}.get(look.top, 0.5)
    colour = PALETTE[look.top_colour]
    points = [(-sw, top_y), (sw, top_y), (hw + 0.5, hip_y - 6), (hw + flare, hem), (-hw - flare, hem),
              (-hw - 0.5, hip_y - 6)]
    pen.part(lambda c: polygon(c, points, smooth=0.3), colour,
             highlight=lambda c: ellipse(c, -sw * 0.45, top_y + 6, 3.5, 2.0, -0.3))
    if look.top == "gown":
        _dots(pen, points, PALETTE["gown_dot"])
        if back:
            for y in (top_y + 8, hip_y - 4):
                pen.line([(-3, y), (0, y + 1.5), (3, y)], darker(colour, 0.35), 1.3)
    if look.top == "coat" and not back:
        inner = PALETTE[look.inner_colour]
        pen.part(lambda c: polygon(c, [(-4.5, top_y), (4.5, top_y), (3.5, hem - 0.5), (-3.5, hem - 0.5)]),
                 inner, shade=False)
        for side in (-1, 1):
            pen.part(lambda c, side=side: polygon(c, [(side * 1.5, top_y - 0.5), (side * 8.5, top_y - 0.5),
                                                      (side * 5.5, top_y + 13), (side * 3.0, top_y + 9)]),
                     lighter(colour, 0.3), shade=False)
        pen.part(lambda c: _pocket(c, sw * 0.45, hip_y - 7), colour, shade=False)
    if look.top == "coat" and back:
        pen.line([(0, hip_y - 8), (0, hem - 1)], darker(colour, 0.3), 1.2)
    if look.top == "scrubs" and not back:
        skin = skin_of(look, Mood())
        pen.part(lambda c: polygon(c, [(-5.5, top_y - 0.5), (5.5, top_y - 0.5), (0, top_y + 9)]), skin,
                 shade=False)
        pen.line([(-5.5, top_y), (0, top_y + 9), (5.5, top_y)], darker(colour, 0.45), 1.4)
        pen.part(lambda c: _pocket(c, sw * 0.5, top_y + 13, 5.0), colour, shade=False)
    if look.top in ("sweater", "cardigan") and not back:
        pen.line([(-hw - 0.5, hip_y - 2), (hw + 0.5, hip_y - 2)], darker(colour, 0.3), 1.3)
        if look.top == "cardigan":
            pen.line([(0, top_y + 2), (0, hem - 1)], darker(colour, 0.4), 1.2)
            for y in (top_y + 8, top_y + 15, top_y + 22):
                pen.dot(1.8, y, 1.2, PALETTE["white"])
    if look.top == "tshirt" and not back:
        pen.line([(-hw - 0.5, top_y + 12), (hw + 0.5, top_y + 12)], PALETTE["white"], 2.4, 0.85)
    if look.top == "dress" and not back:
        pen.line([(-hw - flare + 1, hem - 2.5), (hw + flare - 1, hem - 2.5)], PALETTE["dress_trim"], 2.2)
        pen.dot(0, top_y + 4, 2.0, PALETTE["dress_trim"])


def _pocket(ctx, x, y, width=6.0):
    ctx.new_sub_path()
    ctx.rectangle(x - width / 2, y, width, width * 0.8)


def _dots(pen, points, colour):
    ctx = pen.ctx
    ctx.save()
    ctx.new_path()
    polygon(ctx, points, smooth=0.3)
    ctx.clip()
    ys = [p[1] for p in points]
    y = min(ys) + 5
    row = 0
    while y < max(ys):
        x = -24 + (4 if row % 2 else 0)
        while x < 24:
            pen.dot(x, y, 1.1, colour, 0.9)
            x += 8
        y += 7
        row += 1
    ctx.restore()


def _stethoscope(pen, top_y, view):
    colour = PALETTE["stethoscope"]
    if view == "down":
        pen.curve((-6, top_y), (-9, top_y + 17), (-1, top_y + 18), colour, 1.6)
        pen.curve((6, top_y), (8, top_y + 12), (2, top_y + 16), colour, 1.6)
        pen.part(lambda c: ellipse(c, 1.5, top_y + 18, 2.6, 2.6), lighter(colour, 0.5))
    elif view == "right":
        pen.curve((2, top_y), (7, top_y + 12), (6, top_y + 16), colour, 1.6)
        pen.part(lambda c: ellipse(c, 6, top_y + 17, 2.4, 2.4), lighter(colour, 0.5))
    else:
        pen.curve((-6, top_y + 1), (0, top_y + 5), (6, top_y + 1), colour, 1.6)


# ----------------------------------------------------------------------------------------- views

def _draw_front_or_back(pen, look, pose, body):
    back = pose.view == "up"
    walking = pose.phase is not None
    s = math.sin(pose.phase) if walking else 0.0
    c = math.cos(pose.phase) if walking else 0.0
    stride = pose.stride if walking else 0.0
    bob = 1.8 * abs(s) * stride * pose.bob
    hip_y = body.hip_y - bob + pose.slump * 0.3
    top_y = body.shoulder_y - bob + pose.slump
    head_y = body.head_y - bob + pose.slump * 1.25
    foot_x = body.hip_w * 0.55
    ground = -body.shoe_ry * 0.6
    # each foot lifts in its own half of the cycle and steps toward the viewer as it lands
    feet = []
    for side, lift, step in ((-1, max(0.0, s), c), (1, max(0.0, -s), -c)):
        depth = 2.2 * step * stride * (-1 if back else 1)
        feet.append((side, ground - 8.0 * lift * stride + depth))
    mood = pose.mood

    # legs and shoes, the lifted one in front
    for side, foot_y in sorted(feet, key=lambda f: f[1]):
        hip = (side * foot_x, hip_y)
        ankle = (side * (foot_x + 0.5), foot_y - body.shoe_ry * 0.3)
        knee = ((hip[0] + ankle[0]) / 2 + side * 0.6, (hip[1] + ankle[1]) / 2)
        _leg(pen, look, hip, knee, ankle, body)
        _shoe_front(pen, look, ankle[0], foot_y + body.shoe_ry * 0.35, body)

    # arms behind the body when holding the belly or working in front, seen from behind
    swing = 2.8 * c * stride
    if pose.arms == "work":
        # the shoulders rock with the hands' work
        top_y += 0.8 * math.sin(pose.busy)
        head_y += 0.6 * math.sin(pose.busy + 0.6)
    arms = _front_arms(pose, body, top_y, hip_y, swing, back)
    hidden_hands = back and pose.arms in ("belly", "work")
    if hidden_hands:
        for shoulder, elbow, hand in arms:
            _arm(pen, look, mood, shoulder, elbow, hand, body, far=True)
    _torso_front(pen, look, body, top_y, hip_y, back)
    if not hidden_hands:
        for shoulder, elbow, hand in arms:
            _arm(pen, look, mood, shoulder, elbow, hand, body)
    if "stethoscope" in look.extras:
        _stethoscope(pen, top_y, pose.view)
    neck_skin = skin_of(look, mood)
    if back:
        pen.part(lambda ctx: ellipse(ctx, 0, top_y - 1.0, 5.0, 3.0), neck_skin, shade=False)
    draw_head(pen, look, mood, pose.view, 0.0, head_y, body.head_r)


def _front_arms(pose, body, top_y, hip_y, swing, back):
    sw = body.shoulder_w - 1.5
    result = []
    for side in (-1, 1):
        shoulder = (side * sw, top_y + 4)
        if pose.arms == "belly":
            elbow = (side * (sw + 2.5), top_y + body.upper_arm + 2)
            hand = (side * 3.5, hip_y - 5)
        elif pose.arms == "wave" and side == -1:
            elbow = (side * (sw + 8), top_y - 2)
            hand = (side * (sw + 7), top_y - 15)
        elif pose.arms == "out":
            # held away from the body, as when keeping one's balance
            elbow = (side * (sw + 7), top_y + body.upper_arm - 1)
            hand = (side * (sw + 14), elbow[1] + body.fore_arm * 0.7)
        elif pose.arms == "work":
            # forearms forward, hands busy in front of the waist, each in its own half of the beat
            beat = math.sin(pose.busy + (0 if side < 0 else math.pi))
            reach = math.cos(pose.busy + (0 if side < 0 else math.pi))
            elbow = (side * (sw + 4.5 + reach * 0.8), top_y + body.upper_arm + 1 + beat * 1.2)
            hand = (side * (4.5 + reach * 1.5), hip_y - 9 - beat * 5.0)
        else:
            # arms swing against the legs: forward is lower on the picture from the front
            dy = swing * side * (-1 if back else 1)
            elbow = (side * (sw + 2.8), top_y + 4 + body.upper_arm + dy * 0.4)
            hand = (side * (sw + 3.6 - abs(dy) * 0.2), elbow[1] + body.fore_arm + dy * 0.6)
        result.append((shoulder, elbow, hand))
    return result


def _draw_side(pen, look, pose, body, head=True):
    walking = pose.phase is not None
    phase = pose.phase if walking else 0.0
    stride = pose.stride if walking else 0.0
    lean = math.radians(9.0) * (pose.slump / 4.0)
    legs = []
    for far, q in ((True, phase + math.pi), (False, phase)):
        swing = math.radians(25.0) * math.sin(q) * stride
        bend = math.radians(48.0) * max(0.0, math.cos(q + 0.45)) * stride
        knee = (math.sin(swing) * body.thigh, math.cos(swing) * body.thigh)
        ankle = (knee[0] + math.sin(swing - bend) * body.shin, knee[1] + math.cos(swing - bend) * body.shin)
        legs.append((far, knee, ankle, -0.55 * (swing - bend)))
    # the lower foot stands on the ground; the whole body rides on it
    lowest = max(ankle[1] for _, _, ankle, _ in legs)
    hip_y = -(lowest + body.shoe_ry * 0.95)
    hip = (0.0, hip_y)
    rise = hip_y - body.hip_y
    top = (hip[0] + math.sin(lean) * (body.hip_y - body.shoulder_y) * 1.0,
           body.shoulder_y + rise + pose.slump * 0.3)
    head_at = (top[0] + 1.5 + math.sin(lean) * 18, body.head_y + rise + pose.slump * 1.2)
    mood = pose.mood

    def arm_points(angle, far=False):
        shoulder = (top[0] + 0.5, top[1] + 4)
        if pose.arms == "work":
            # reaching forward at chest height; the hands take turns
            beat = math.sin(pose.busy + (math.pi if far else 0.0))
            reach = math.cos(pose.busy + (math.pi if far else 0.0))
            elbow = (shoulder[0] + 6.5 + reach * 1.5, shoulder[1] + body.upper_arm * 0.8)
            return shoulder, elbow, (elbow[0] + body.fore_arm * 0.9 + reach * 2.5, elbow[1] - 3.5 - beat * 4.0)
        if pose.arms == "belly":
            elbow = (shoulder[0] - 1.5, shoulder[1] + body.upper_arm)
            return shoulder, elbow, (shoulder[0] + 7.5, hip_y - 6)
        elbow, hand = _bent_arm(shoulder, angle, math.radians(22), body)
        return shoulder, elbow, hand

    arm_swing = math.radians(24.0) * math.sin(phase) * stride
    far_arm = arm_points(arm_swing, far=True)
    near_arm = arm_points(-arm_swing)
    _arm(pen, look, mood, *far_arm, body, far=True)
    for far, knee, ankle, angle in legs:
        k = (hip[0] + knee[0], hip_y + knee[1])
        a = (hip[0] + ankle[0], hip_y + ankle[1])
        _leg(pen, look, (hip[0], hip_y), k, a, body, far=far)
        _shoe_side(pen, look, (a[0], a[1] + body.shoe_ry * 0.3), angle, body, far=far)
    _torso_side(pen, look, body, top, hip_y, lean)
    if "stethoscope" in look.extras:
        _stethoscope(pen, top[1], "right")
    _arm(pen, look, mood, *near_arm, body)
    if head:
        draw_head(pen, look, mood, "right", head_at[0], head_at[1], body.head_r)
    return head_at


def _torso_side(pen, look, body, top, hip_y, lean):
    hem = hip_y + (hem_of(look, body) - body.hip_y)
    depth = body.shoulder_w * 0.78
    flare = {"gown": 3.5, "dress": 5.5, "coat": 4.0}.get(look.top, 0.0)
    colour = PALETTE[look.top_colour]
    tx = top[0]
    points = [(tx - depth, top[1] + 1), (tx + depth * 0.9, top[1]), (depth * 0.95, hip_y - 5),
              (depth * 0.9 + flare, hem), (-depth - flare, hem), (-depth * 0.95, hip_y - 5)]
    pen.part(lambda c: polygon(c, points, smooth=0.3), colour,
             highlight=lambda c: ellipse(c, tx - depth * 0.2, top[1] + 6, 3.0, 2.0, -0.3))
    if look.top == "gown":
        _dots(pen, points, PALETTE["gown_dot"])
        pen.line([(-depth + 0.5, top[1] + 10), (-depth - 2.5, top[1] + 13)], darker(colour, 0.35), 1.3)
    if look.top == "coat":
        pen.line([(tx + depth * 0.5, top[1] + 2), (depth * 0.55, hem - 1)], darker(colour, 0.25), 1.2)
        pen.part(lambda c: _pocket(c, depth * 0.1, hip_y - 6, 6.0), colour, shade=False)
    if look.top == "scrubs":
        pen.part(lambda c: polygon(c, [(tx + depth * 0.9 - 4, top[1]), (tx + depth * 0.9 + 0.5, top[1]),
                                       (tx + depth * 0.9 - 0.5, top[1] + 6)]), skin_of(look, Mood()), shade=False)
    if look.top in ("sweater", "cardigan"):
        pen.line([(-depth * 0.95, hip_y - 2), (depth * 0.95, hip_y - 2)], darker(colour, 0.3), 1.3)
    if look.top == "tshirt":
        pen.line([(-depth, top[1] + 12), (depth, top[1] + 12)], PALETTE["white"], 2.4, 0.85)
    if look.top == "dress":
        pen.line([(-depth - flare + 1, hem - 2.5), (depth + flare - 1, hem - 2.5)], PALETTE["dress_trim"], 2.2)
