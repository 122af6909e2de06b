"""The ward's people at a station: seated on a chair seen from the front, and lying on a bed with
the head to the left. Both reuse the standing rig of figure.py; the chair and the bed belong to the
station's own picture, so only the person is drawn.

Seated: the origin is the point between the feet on the floor, the seat lies SEAT_HEIGHT (adults)
or CHILD_SEAT_HEIGHT pixels above it. Lying: the origin is the middle of the body's length on the
mattress's top, the back resting on it."""
import math

from face import Mood, draw_head, skin_of
from figure import Body, Pose, _arm, _dots, _draw_side, _leg, _shoe_front, _stethoscope, _torso_front, bare_legs
from style import PALETTE, capsule, ellipse

SEAT_HEIGHT = 36.0
CHILD_SEAT_HEIGHT = 27.0


def seat_height(look):
    return CHILD_SEAT_HEIGHT if look.child else SEAT_HEIGHT


def draw_seated(pen, look, pose):
    """Sitting upright, thighs toward the viewer, shins down to the floor, hands in the lap (or
    holding the belly)."""
    body = Body(look.child)
    mood = pose.mood
    hip_y = -seat_height(look)
    # the knees come toward the viewer, so they show lower than the hips from the ward's slant
    knee_y = hip_y + (13.0 if not look.child else 10.0)
    rise = hip_y - body.hip_y
    top_y = body.shoulder_y + rise + pose.slump
    head_y = body.head_y + rise + pose.slump * 1.25
    foot_x = body.hip_w * 0.62
    ground = -body.shoe_ry * 0.6

    # shins and shoes first: the lap and the knees cover their tops
    for side in (-1, 1):
        knee = (side * (foot_x + 1.0), knee_y)
        ankle = (side * (foot_x + 0.5), ground - body.shoe_ry * 0.3)
        _leg(pen, look, knee, ((knee[0] + ankle[0]) / 2, (knee[1] + ankle[1]) / 2), ankle, body)
        _shoe_front(pen, look, ankle[0], ground + body.shoe_ry * 0.35, body)

    # the top ends at the lap: a long hem would hang over the knees like a standing person's
    ctx = pen.ctx
    ctx.save()
    ctx.rectangle(-60, top_y - 60, 120, hip_y + 3 - (top_y - 60))
    ctx.clip()
    _torso_front(pen, look, body, top_y, hip_y, back=False)
    ctx.restore()
    _lap(pen, look, body, hip_y, knee_y, foot_x)

    for side in (-1, 1):
        shoulder = (side * (body.shoulder_w - 1.5), top_y + 4)
        if pose.arms == "belly":
            elbow = (side * (body.shoulder_w + 1.0), top_y + body.upper_arm + 2)
            hand = (side * 3.5, hip_y - 6)
        else:
            elbow = (side * (body.shoulder_w + 1.5), top_y + body.upper_arm + 2)
            hand = (side * (foot_x - 1.0), knee_y - 5)
        _arm(pen, look, mood, shoulder, elbow, hand, body)
    if "stethoscope" in look.extras:
        _stethoscope(pen, top_y, "down")
    draw_head(pen, look, mood, "down", 0.0, head_y, body.head_r)


def _lap(pen, look, body, hip_y, knee_y, foot_x):
    """The thighs seen end on: trousers or bare knees, or the skirt of a long top over them."""
    long_top = look.top in ("gown", "dress", "coat")
    colour = PALETTE[look.top_colour] if long_top else (
        skin_of(look, Mood()) if bare_legs(look) else PALETTE[look.bottom_colour])
    radius = body.leg_r + (1.6 if not bare_legs(look) or long_top else 0.6)
    for side in (-1, 1):
        hip = (side * body.hip_w * 0.45, hip_y - 3)
        knee = (side * (foot_x + 1.0), knee_y)
        pen.part(lambda c, hip=hip, knee=knee: capsule(c, hip, knee, radius + 1.2, radius + 0.6), colour,
                 highlight=lambda c, knee=knee: ellipse(c, knee[0] - 1.0, knee[1] - 1.5, 2.2, 1.4))
        if look.bottom == "shorts" and not long_top:
            mid = (hip[0] + (knee[0] - hip[0]) * 0.5, hip[1] + (knee[1] - hip[1]) * 0.5)
            pen.part(lambda c, hip=hip, mid=mid: capsule(c, hip, mid, radius + 2.0, radius + 1.6),
                     PALETTE[look.bottom_colour])
    if look.top == "gown":
        _dots(pen, [(-foot_x - radius, hip_y - 6), (foot_x + radius, hip_y - 6), (foot_x + radius, knee_y + radius),
                    (-foot_x - radius, knee_y + radius)], PALETTE["gown_dot"])
    if look.top == "dress":
        pen.line([(-foot_x - 1.0, knee_y + radius - 2.0), (foot_x + 1.0, knee_y + radius - 2.0)],
                 PALETTE["dress_trim"], 2.0)


def lying_span(look):
    """Width and height a lying figure needs, the back on the bottom edge less a margin."""
    return (140, 58) if not look.child else (116, 50)


def draw_lying(pen, look, pose):
    """On the back, head to the left and turned toward the viewer, feet to the right."""
    body = Body(look.child)
    mood = pose.mood
    depth = body.shoulder_w * 0.78
    # the standing side view laid down: its up turns to the left and its front turns up
    length = -body.head_y + body.head_r
    ctx = pen.ctx
    ctx.save()
    ctx.translate(length / 2.0 - 3.0, -depth - 4.5)
    ctx.rotate(-math.pi / 2)
    standing = _lying_pose(pose)
    head_at = _draw_side(pen, look, standing, body, head=False)
    centre = ctx.user_to_device(*head_at)
    ctx.restore()
    x, y = ctx.device_to_user(*centre)
    # the head rests on a pillow, a little raised, face to the viewer
    ctx.save()
    ctx.translate(x + 3.0, y - 3.0)
    ctx.rotate(-0.28)
    draw_head(pen, look, mood, "down", 0.0, 0.0, body.head_r)
    ctx.restore()


def _lying_pose(pose):
    """The standing side view that, laid down, gives the lying body: no slump, hands at the sides
    or on the belly."""
    arms = "belly" if pose.arms == "belly" else "side"
    return Pose("right", arms=arms, mood=pose.mood)
