import math, sys
FAIRWAY=(0.25,0.62,0.25,1); GREEN=(0.35,0.85,0.35,1); WALL=(0.55,0.38,0.22,1)
WATER=(0.15,0.30,0.75,1); STONE=(0.60,0.60,0.62,1); RAMP=(0.45,0.70,0.30,1); TEEBOX=(0.30,0.72,0.40,1)
UP=(0,1,0)
def sub(a,b): return (a[0]-b[0],a[1]-b[1],a[2]-b[2])
def cross(a,b): return (a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0])
def dot(a,b): return sum(x*y for x,y in zip(a,b))
def r(v): 
    v=round(v,4)
    return 0.0 if v==0 else v
class Hole:
    def __init__(s, name, par, desc, tee, cup):
        s.name=name; s.par=par; s.desc=desc; s.tee=tee; s.cup=cup
        s.verts=[]; s.index={}; s.groups=[]  # (comment, [faces])
    def group(s, comment): s.groups.append((comment, [])); 
    def v(s,p):
        p=tuple(r(c) for c in p)
        if p not in s.index: s.index[p]=len(s.verts); s.verts.append(p)
        return s.index[p]
    def tri(s,a,b,c,col,want):
        n=cross(sub(c,a),sub(b,a))
        if dot(n,want)<0: b,c=c,b
        assert dot(cross(sub(c,a),sub(b,a)),want)>0, (a,b,c)
        s.groups[-1][1].append((s.v(a),s.v(b),s.v(c),col))
    def quad(s,a,b,c,d,col,want=UP):
        s.tri(a,b,c,col,want); s.tri(a,c,d,col,want)
    def rect(s,x0,x1,z0,z1,y,col):
        s.quad((x0,y,z0),(x1,y,z0),(x1,y,z1),(x0,y,z1),col)
    def wall(s,p,q,h,inward,col=WALL):
        s.quad(p,q,(q[0],q[1]+h,q[2]),(p[0],p[1]+h,p[2]),col,inward)
    def grid(s,xs,zs,hf,colf):
        for i in range(len(xs)-1):
            for j in range(len(zs)-1):
                x0,x1,z0,z1=xs[i],xs[i+1],zs[j],zs[j+1]
                P=lambda x,z:(x,hf(x,z),z)
                col=colf((x0+x1)/2,(z0+z1)/2)
                # split along the diagonal that fits the surface best
                s.quad(P(x0,z0),P(x1,z0),P(x1,z1),P(x0,z1),col)
    def box(s,x0,x1,z0,z1,h,col=STONE,y=0):
        s.wall((x0,y,z0),(x1,y,z0),h,(0,0,-1),col); s.wall((x0,y,z1),(x1,y,z1),h,(0,0,1),col)
        s.wall((x0,y,z0),(x0,y,z1),h,(-1,0,0),col); s.wall((x1,y,z0),(x1,y,z1),h,(1,0,0),col)
        s.rect(x0,x1,z0,z1,y+h,col)
    def text(s):
        L=["# Fenlark course, hole %s: %s"%(s.name, s.desc[0])]
        L+=["# par %d"%s.par]
        L+=["# "+d for d in s.desc[1:]]
        L+=["# Play runs toward -z (aim 0). Units are world units; y is up. Ground faces list",
            "# their corners so that the normal points up, walls so that it points into the",
            "# course. The tee stands 0.4 above the ground: the ball drops onto it and settles."]
        L+=["@teePosition %g %g %g"%s.tee, "@holePosition %g %g %g"%s.cup, "@ballVelocity 0 0 0"]
        L+=["# vertices: x y z", str(len(s.verts))]
        L+=["%g %g %g"%v for v in s.verts]
        nf=sum(len(g[1]) for g in s.groups)
        L+=["# faces: corners c0 c1 c2, colour red green blue alpha", str(nf)]
        for c,fs in s.groups:
            L.append("# "+c)
            for f in fs: L.append("%d %d %d %g %g %g %g"%((f[0],f[1],f[2])+f[3]))
        return "\n".join(L)+"\n"
