import math, sys
from shapes import *
H=[]
def walls_rect(h, x0,x1,z0,z1,ht=0.7,y=0):
    h.wall((x0,y,z0),(x1,y,z0),ht,(0,0,1)); h.wall((x0,y,z1),(x1,y,z1),ht,(0,0,-1))
    h.wall((x0,y,z0),(x0,y,z1),ht,(1,0,0)); h.wall((x1,y,z0),(x1,y,z1),ht,(-1,0,0))

# 1 straight
h=Hole("1",2,["Straight Away","A straight lane closed by walls: find the pace that stops at the cup."],(0,0.4,0),(0,0,-18))
h.group("tee box and fairway"); h.rect(-2.5,2.5,-8,3,0,FAIRWAY)
h.group("green"); h.rect(-2.5,2.5,-22,-8,0,GREEN)
h.group("walls"); walls_rect(h,-2.5,2.5,-22,3)
H.append(h)

# 2 dogleg
h=Hole("2",3,["Dogleg","The lane turns left behind a corner: bank the ball off the far wall","or lay up at the turn and putt along the second leg."],(0,0.4,0),(-15,0,-17.5))
h.group("first leg"); h.rect(-2.5,2.5,-15,2,0,FAIRWAY)
h.group("the turn"); h.rect(-2.5,2.5,-20,-15,0,FAIRWAY)
h.group("second leg and green"); h.rect(-10,-2.5,-20,-15,0,FAIRWAY); h.rect(-20,-10,-20,-15,0,GREEN)
h.group("walls")
W=h.wall
W((2.5,0,2),(2.5,0,-20),0.7,(-1,0,0)); W((2.5,0,-20),(-20,0,-20),0.7,(0,0,1))
W((-20,0,-20),(-20,0,-15),0.7,(1,0,0)); W((-20,0,-15),(-2.5,0,-15),0.7,(0,0,-1))
W((-2.5,0,-15),(-2.5,0,2),0.7,(1,0,0)); W((-2.5,0,2),(2.5,0,2),0.7,(0,0,-1))
H.append(h)

# 3 ramp
h=Hole("3",3,["The Terrace","A ramp climbs 1.5 to a raised green: too soft and the ball rolls back","down, too hard and it runs to the back wall."],(0,0.4,0),(0,1.5,-22))
h.group("fairway"); h.rect(-2.5,2.5,-9,3,0,FAIRWAY)
h.group("ramp"); h.quad((-2.5,0,-9),(2.5,0,-9),(2.5,1.5,-15),(-2.5,1.5,-15),RAMP)
h.group("raised green"); h.rect(-2.5,2.5,-27,-15,1.5,GREEN)
h.group("walls")
W=h.wall
W((-2.5,0,3),(2.5,0,3),0.7,(0,0,-1)); W((-2.5,1.5,-27),(2.5,1.5,-27),0.7,(0,0,1))
for x,inw in ((-2.5,(1,0,0)),(2.5,(-1,0,0))):
    W((x,0,3),(x,0,-9),0.7,inw); W((x,0,-9),(x,1.5,-15),0.7,inw); W((x,1.5,-15),(x,1.5,-27),0.7,inw)
H.append(h)

# 4 downhill
h=Hole("4",3,["Downhill Run","The tee stands on a high terrace; a long slope runs down to the green,","and the ball gathers speed all the way: play it soft."],(0,2.9,0),(0,0,-31))
h.group("tee terrace"); h.rect(-2.5,2.5,-3,3,2.5,TEEBOX)
h.group("slope"); h.quad((-2.5,2.5,-3),(2.5,2.5,-3),(2.5,0,-21),(-2.5,0,-21),FAIRWAY)
h.group("green"); h.rect(-2.5,2.5,-38,-21,0,GREEN)
h.group("walls")
W((-2.5,2.5,3),(2.5,2.5,3),0.7,(0,0,-1)); W((-2.5,0,-38),(2.5,0,-38),0.7,(0,0,1))
for x,inw in ((-2.5,(1,0,0)),(2.5,(-1,0,0))):
    W((x,2.5,3),(x,2.5,-3),0.7,inw); W((x,2.5,-3),(x,0,-21),0.7,inw); W((x,0,-21),(x,0,-38),0.7,inw)
H.append(h)

# 5 hill
def hill(x,z):
    d=math.hypot(x,(z+11)*0.9)
    return 1.2*(1+math.cos(math.pi*d/4.5))/2 if d<4.5 else 0.0
h=Hole("5",3,["The Crown","A round hill rises between tee and cup: go over it, or round it","along one of the side walls."],(0,0.4,0),(0,0,-21))
xs=[-4,-2.67,-1.33,0,1.33,2.67,4]; zs=[-17,-15.5,-14,-12.5,-11,-9.5,-8,-6.5,-5]
h.group("fairway"); h.rect(-4,4,-5,3,0,FAIRWAY)
h.group("the hill"); h.grid(xs,zs,hill,lambda x,z: RAMP if hill(x,z)>0.05 else FAIRWAY)
h.group("green"); h.rect(-4,4,-26,-17,0,GREEN)
h.group("walls"); walls_rect(h,-4,4,-26,3)
H.append(h)

# 6 bowl
R=7.0; D=1.2; CZ=-12.0
def bowl(x,z):
    d=math.hypot(x,z-CZ)
    return -D*(1-d/R) if d<R else 0.0
h=Hole("6",2,["The Bowl","The green is a bowl with the cup at its bottom: whatever reaches the rim","slowly enough runs down to the cup."],(0,0.4,0),(0,-D,CZ))
h.group("fairway"); h.rect(-3.2,3.2,-4,3,0,FAIRWAY)
g=[-8+1.6*i for i in range(11)]; gz=[-20+1.6*i for i in range(11)]
h.group("the bowl"); h.grid(g,gz,bowl,lambda x,z: GREEN)
h.group("walls")
W((-3.2,0,3),(3.2,0,3),0.7,(0,0,-1)); W((-3.2,0,3),(-3.2,0,-4),0.7,(1,0,0)); W((3.2,0,3),(3.2,0,-4),0.7,(-1,0,0))
W((-8,0,-4),(-3.2,0,-4),0.7,(0,0,-1)); W((3.2,0,-4),(8,0,-4),0.7,(0,0,-1))
W((-8,0,-20),(8,0,-20),0.7,(0,0,1)); W((-8,0,-20),(-8,0,-4),0.7,(1,0,0)); W((8,0,-20),(8,0,-4),0.7,(-1,0,0))
H.append(h)

# 7 island
h=Hole("7",3,["Island Green","A narrow bridge crosses the water to a green with no walls: a ball that","leaves the bridge or runs off the island is lost, a stroke penalty."],(0,0.4,0),(0,0,-20))
h.group("tee box"); h.rect(-3,3,-6,3,0,TEEBOX)
h.group("bridge"); h.rect(-0.75,0.75,-14,-6,0,FAIRWAY)
h.group("island green"); h.rect(-4,4,-24,-14,0,GREEN)
h.group("walls round the tee box"); W((-3,0,3),(3,0,3),0.7,(0,0,-1)); W((-3,0,3),(-3,0,-6),0.7,(1,0,0)); W((3,0,3),(3,0,-6),0.7,(-1,0,0))
h.group("water: the banks drop away under the edges")
def bank(p,q,out):
    # a vertical face below the edge, facing out over the water
    h.quad(p,q,(q[0],-2,q[2]),(p[0],-2,p[2]),WATER,out)
bank((-3,0,-6),(-0.75,0,-6),(0,0,-1)); bank((0.75,0,-6),(3,0,-6),(0,0,-1))
bank((-0.75,0,-6),(-0.75,0,-14),(-1,0,0)); bank((0.75,0,-6),(0.75,0,-14),(1,0,0))
bank((-4,0,-14),(-0.75,0,-14),(0,0,1)); bank((0.75,0,-14),(4,0,-14),(0,0,1))
bank((-4,0,-24),(4,0,-24),(0,0,-1)); bank((-4,0,-14),(-4,0,-24),(-1,0,0)); bank((4,0,-14),(4,0,-24),(1,0,0))
H.append(h)

# 8 obstacles
h=Hole("8",3,["Stepping Stones","Stone blocks stand across the lane from alternate sides: play round them","or bank off the walls."],(0,0.4,0),(0,0,-28))
h.group("fairway"); h.rect(-4,4,-22,3,0,FAIRWAY)
h.group("green"); h.rect(-4,4,-32,-22,0,GREEN)
h.group("walls"); walls_rect(h,-4,4,-32,3)
h.group("blocks"); h.box(-4,1.2,-9,-7.5,0.8); h.box(-1.2,4,-16,-14.5,0.8); h.box(-1.0,1.0,-24.5,-23.5,0.8)
H.append(h)

# 9 gap
h=Hole("9",3,["The Leap","A kicker ramp ends at a gap: the ball must fly across it to the green.","Short of the far side it falls, a stroke penalty; a back wall stops it."],(0,0.4,0),(0,0,-25))
h.group("fairway"); h.rect(-2.5,2.5,-7,3,0,FAIRWAY)
h.group("kicker ramp"); h.quad((-2.5,0,-7),(2.5,0,-7),(2.5,0.9,-10),(-2.5,0.9,-10),RAMP)
h.group("landing green"); h.rect(-3.5,3.5,-30,-14,0,GREEN)
h.group("walls")
W((-2.5,0,3),(2.5,0,3),0.7,(0,0,-1))
for x,inw in ((-2.5,(1,0,0)),(2.5,(-1,0,0))):
    W((x,0,3),(x,0,-7),0.7,inw); W((x,0,-7),(x,0.9,-10),0.7,inw)
W((-3.5,0,-30),(3.5,0,-30),1.0,(0,0,1)); W((-3.5,0,-14),(-3.5,0,-30),1.0,(1,0,0)); W((3.5,0,-14),(3.5,0,-30),1.0,(-1,0,0))
h.group("the gap: faces dropping into the water")
h.quad((-2.5,0.9,-10),(2.5,0.9,-10),(2.5,-2,-10),(-2.5,-2,-10),WATER,(0,0,-1))
h.quad((-3.5,0,-14),(3.5,0,-14),(3.5,-2,-14),(-3.5,-2,-14),WATER,(0,0,1))
H.append(h)

out=sys.argv[1]
for h in H:
    open("%s/hole%s.txt"%(out,h.name),"w").write(h.text())
